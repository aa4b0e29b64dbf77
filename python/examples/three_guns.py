# A notebook in cells (# %%): a penetration table for three guns, the
# thickest plate each one's capped shell perforates at its striking
# velocity, square on and at 30 degrees.

# %%
import numpy as np

import nbl

guns = {"6-inch 105 lb": (6, 105), "8-inch 335 lb": (8, 335), "14-inch 1500 lb": (14, 1500)}
diameter = np.array([d for d, _ in guns.values()]).reshape(3, 1, 1)
weight = np.array([w for _, w in guns.values()]).reshape(3, 1, 1)
obliquity = np.array([0, 30]).reshape(1, 2, 1)
velocity = np.arange(1500, 2501, 250).reshape(1, 1, 5)

plates = nbl.solve_plate(diameter=diameter, weight=weight, cap=20, cap_type=1,
                         obliquity=obliquity, velocity=velocity)
print(plates.shape)  # one cell per gun, obliquity and velocity
print(plates.plate[0, 0])  # the 6-inch gun square on, inches

# %% Into pandas, when it is installed: one row per impact.
try:
    table = plates.to_pandas()
except ImportError as e:
    print(e)
else:
    table["gun"] = np.repeat(list(guns), 2 * 5)
    pivot = table.pivot_table(index=["gun", "obliquity"], columns="velocity", values="plate", sort=False)
    # The cells are float32: %g shows them as the table writes them.
    print(pivot.to_string(float_format="%g"))

# %% A plot, when matplotlib is installed.
try:
    import matplotlib.pyplot as plt
except ImportError:
    plt = None
if plt is not None:
    fig, ax = plt.subplots()
    for k, gun in enumerate(guns):
        ax.plot(velocity.ravel(), plates.plate[k, 0], marker="o", label=gun + ", 0 deg")
        ax.plot(velocity.ravel(), plates.plate[k, 1], marker="x", linestyle="--", label=gun + ", 30 deg")
    ax.set_xlabel("striking velocity (ft/sec)")
    ax.set_ylabel("plate perforated (inches)")
    ax.legend()
    plt.show()
