"""nbl: the Navy Ballistic Limit of armour-piercing projectiles, on numpy arrays.

The same model, entry rules and rounding as the interactive nbl and nbl-table
(the C++ library behind both), for many impacts at once:

    >>> import nbl
    >>> r = nbl.evaluate(plate=[2, 3, 4], velocity=1800)
    >>> r.true_nbl
    array([1231., 1583., 1902.], dtype=float32)
    >>> r.verdict
    array(['nose-first', 'nose-first', 'none'], dtype='<U10')

evaluate() gives nbl-table's columns, solve_plate() those of
`nbl-table --solve plate`, report() the report nbl prints for one run.
With units="metric" the inputs are in millimetres, kilograms and metres per
second, and so are the columns (named as nbl-table --units metric names them:
diameter_mm, true_nbl_mps, ked_jcm3, ...):

    >>> nbl.evaluate(plate=76.2, velocity=548.64, units="metric").true_nbl_mps
    array(482.5, dtype=float32)
"""

import difflib
import inspect
import numbers
import os

import numpy as np

from . import _core

__all__ = ["evaluate", "solve_plate", "trajectory", "immune_zone", "report", "columns", "Result"]

_INPUTS = _core.inputs()
_NUMERIC = [i for i in _INPUTS if not i["flag"]]
_FLAGS = [i for i in _INPUTS if i["flag"]]
_NUMBER_INDEX = {i["keyword"]: k for k, i in enumerate(_NUMERIC)}
_FLAG_INDEX = {i["keyword"]: k for k, i in enumerate(_FLAGS)}
_UNITS = ("imperial", "metric")
_COLUMNS = {(solve, units): _core.columns(solve, units == "metric") for solve in (False, True) for units in _UNITS}
_FAULT_VERDICT = _core.fault_verdict

# The gun and its target: numeric inputs by their index in the table (the
# published rows' lists among them), and the choices.
_SHOT = _core.shot_inputs()
_SHOT_NUMERIC = [i for i in _SHOT if not i["choice"]]
_SHOT_INDEX = {i["keyword"]: k for k, i in enumerate(_SHOT_NUMERIC)}
_LISTS = [i["keyword"] for i in _SHOT_NUMERIC if i["list"]]
_CHOICES = [i for i in _SHOT if i["choice"]]
_CHOICE_INDEX = {i["keyword"]: k for k, i in enumerate(_CHOICES)}
_GUN = ["muzzle_velocity", "drag", "atmosphere", "form_factor"] + _LISTS
_TARGET = ["target_angle", "belt_inclination", "deck_slope"]
# What each table takes beside the gun's inputs: a row given by range, a
# range table, an immune zone.
_MODES = {"impacts": 0, "trajectory": 1, "immune_zone": 2}
_SHOT_COLUMNS = {(mode, solve, units): _core.shot_columns(m, solve, units == "metric")
                 for mode, m in _MODES.items() for solve in (False, True) for units in _UNITS}


class Result:
    """The table of one call: a numpy array per column, in nbl-table's order.

    A column is an attribute (r.true_nbl) and an item (r["true_nbl"]); r.columns
    names them in order, r.units gives each one's unit, and r.shape is the
    broadcast shape of the inputs, which every column has (a 0-d array when
    every input was a single value).

    Number columns are float32, holding the value as nbl-table prints it
    (rounded to the column's places; in metric units converted as the table
    converts it) and NaN where the table leaves the cell empty (a value nbl's
    report would not show for that row). The verdict, the
    fates of the coverings and the yes/no answers (soft_cap, notched_cap,
    intact_cap, edge_effect) are str arrays with the table's words ("yes",
    "no", "nose-first", "attached", ...) and "" for an empty cell. With
    keep_going=True there is a last column, fault: the message of a row that
    could not be entered, "" for the others.

    The columns are named as nbl-table names them in the units of the call:
    with units="metric", those whose unit changes carry it (diameter_mm,
    weight_kg, velocity_mps, true_nbl_mps, ked_jcm3, ...).
    """

    __slots__ = ("_cells", "_units", "shape")

    def __init__(self, cells, units, shape):
        self._cells = cells
        self._units = units
        self.shape = shape

    @property
    def columns(self):
        """The column names, in nbl-table's order."""
        return tuple(self._cells)

    @property
    def units(self):
        """The unit of each column, by name."""
        return dict(self._units)

    def __getattr__(self, name):
        try:
            return self._cells[name]
        except KeyError:
            raise AttributeError(_unknown_column(name, self._cells)) from None

    def __getitem__(self, name):
        try:
            return self._cells[name]
        except KeyError:
            raise KeyError(_unknown_column(name, self._cells)) from None

    def __contains__(self, name):
        return name in self._cells

    def __iter__(self):
        return iter(self._cells)

    def __len__(self):
        return len(self._cells)

    def keys(self):
        return self._cells.keys()

    def values(self):
        return self._cells.values()

    def items(self):
        return self._cells.items()

    def __dir__(self):
        return sorted(set(object.__dir__(self)) | set(self._cells))

    def __repr__(self):
        return "<nbl.Result: %d columns, shape %s>" % (len(self._cells), self.shape)

    def to_pandas(self):
        """The table as a pandas DataFrame: one row per impact, in C order of
        the shape, one column per column of the result."""
        try:
            import pandas
        except ImportError as e:
            raise ImportError(
                "nbl.Result.to_pandas() needs pandas, which is not installed "
                "(on Debian: apt install python3-pandas); the columns are "
                "numpy arrays without it (result.columns, result[name])"
            ) from e
        return pandas.DataFrame({name: a.reshape(-1) for name, a in self._cells.items()})


def _unknown_column(name, known):
    hint = difflib.get_close_matches(name, list(known), n=1)
    text = "no column %r" % (name,)
    return text + (" (did you mean %r?)" % hint[0] if hint else "")


def columns(solve_plate=False, units="imperial", table=None):
    """The columns of evaluate() (or of solve_plate() when solve_plate is
    true) in the units ("imperial" or "metric"): a list of (name, unit) in
    order. table="range" gives those of evaluate() (or solve_plate()) given
    by range, "trajectory" those of trajectory(), "immune_zone" those of
    immune_zone()."""
    units = _units("columns", units)
    if table is None:
        return [(c["name"], c["unit"]) for c in _COLUMNS[bool(solve_plate), units]]
    kinds = {"range": "impacts", "trajectory": "trajectory", "immune_zone": "immune_zone"}
    if table not in kinds:
        raise ValueError("columns(): table must be None, 'range', 'trajectory' or 'immune_zone', not %r" % (table,))
    return [(c["name"], c["unit"]) for c in _SHOT_COLUMNS[kinds[table], bool(solve_plate), units]]


def _units(caller, units):
    if not isinstance(units, str) or units not in _UNITS:
        raise ValueError("%s(): units must be 'imperial' or 'metric', not %r" % (caller, units))
    return units


def _describe(value, a):
    if a.dtype.kind == "O" or a.ndim == 0:
        return type(value).__name__
    return "an array of %s" % a.dtype


def _real(value):
    """A single real number (Decimal is a Number, but not a Real)."""
    if isinstance(value, bool) or not isinstance(value, numbers.Number):
        return False
    return isinstance(value, numbers.Real) or not isinstance(value, numbers.Complex)


def _number(caller, name, value):
    a = np.asarray(value)
    if a.dtype.kind == "O" and a.ndim == 0 and _real(value):
        a = np.asarray(float(value))  # an int beyond int64, a Decimal, a Fraction
    kind = a.dtype.kind
    if kind in "iu":
        return a.astype(np.float64)
    if kind == "f":
        if a.dtype.itemsize < 4:
            return a.astype(np.float32)
        if a.dtype.itemsize > 8:
            return a.astype(np.float64)
        if not a.dtype.isnative:
            return a.astype(a.dtype.newbyteorder("="))
        return a
    raise TypeError("%s(): %s must be a number or an array of numbers, not %s"
                    % (caller, name, _describe(value, a)))


def _flag(caller, name, value):
    a = np.asarray(value)
    if a.dtype.kind != "b":
        raise TypeError("%s(): %s must be a bool or an array of bools, not %s"
                        % (caller, name, _describe(value, a)))
    return a


def _threads(caller, threads):
    if threads is None:
        try:
            return max(1, len(os.sched_getaffinity(0)))
        except (AttributeError, OSError):
            return os.cpu_count() or 1
    if isinstance(threads, bool) or not isinstance(threads, (int, np.integer)):
        raise TypeError("%s(): threads must be a whole number, not %s" % (caller, type(threads).__name__))
    if threads < 1:
        raise ValueError("%s(): threads must be 1 or more, not %d" % (caller, threads))
    return int(threads)


def _inputs(caller, inputs, allowed, shot=None):
    """The keywords checked and read: (numbers by index, flags by index, the
    numeric indices in the order given). The gun's and the target's go into
    shot, a dict: "numbers" by index, "lists" and "choices" by keyword."""
    numbers, flags, order = {}, {}, []
    for name, value in inputs.items():
        if name not in allowed:
            hint = difflib.get_close_matches(name, allowed, n=1)
            raise TypeError("%s() got an unexpected keyword argument %r%s"
                            % (caller, name, " (did you mean %r?)" % hint[0] if hint else ""))
        if value is None:
            continue
        if name in _NUMBER_INDEX:
            numbers[_NUMBER_INDEX[name]] = (name, _number(caller, name, value))
            order.append(_NUMBER_INDEX[name])
        elif name in _FLAG_INDEX:
            flags[_FLAG_INDEX[name]] = (name, _flag(caller, name, value))
        elif name in _CHOICE_INDEX:
            if not isinstance(value, str):
                raise TypeError("%s(): %s must be a str, not %s" % (caller, name, type(value).__name__))
            shot["choices"][name] = value
        elif name in _LISTS:
            a = _number(caller, name, value)
            if a.ndim > 1:
                raise ValueError("%s(): %s takes one value for each published row, not an array of the shape %s"
                                 % (caller, name, a.shape))
            shot["lists"][name] = [float(x) for x in np.atleast_1d(a)]
        else:
            shot["numbers"][_SHOT_INDEX[name]] = (name, _number(caller, name, value))
    return numbers, flags, order


def _table(caller, solve, inputs, keep_going, threads, units, mode=None):
    """A table of limits (or solved plates), given by range where a gun's or
    target's keyword is given; with mode "trajectory" or "immune_zone", a
    range table or the immune zones."""
    dialogue = [i["keyword"] for i in _INPUTS if not (solve and i["keyword"] == "plate")]
    if mode == "trajectory":
        allowed = ["diameter", "weight"] + _GUN + ["range"]
    elif mode == "immune_zone":
        allowed = [k for k in dialogue if k not in ("plate", "obliquity", "velocity")] + _GUN + _TARGET + [
            "belt", "deck"]
    else:
        allowed = dialogue + _GUN + ["range", "armour"] + _TARGET
    units = _units(caller, units)
    shot = {"numbers": {}, "lists": {}, "choices": {}}
    numbers, flags, order = _inputs(caller, inputs, allowed, shot)
    threads = _threads(caller, threads)
    given = list(numbers.values()) + list(flags.values()) + list(shot["numbers"].values())
    with_gun = mode is not None or bool(shot["numbers"] or shot["lists"] or shot["choices"])
    if mode is not None:
        needed = ["muzzle_velocity", "range"] if mode == "trajectory" else ["muzzle_velocity", "belt", "deck"]
        missing = [k for k in needed if k not in inputs or inputs[k] is None]
        if missing:
            raise ValueError("%s(): %s needed" % (caller, " and ".join(missing) + (" are" if len(missing) > 1 else
                                                                                   " is")))
    try:
        shape = np.broadcast_shapes(*(a.shape for _, a in given)) if given else ()
    except ValueError:
        shapes = ", ".join("%s %s" % (name, a.shape) for name, a in given if a.ndim)
        raise ValueError("%s(): the inputs' shapes do not broadcast together: %s" % (caller, shapes)) from None
    shape = tuple(int(n) for n in shape)

    def view(entry):
        return None if entry is None else np.broadcast_to(entry[1], shape)

    number_views = [view(numbers.get(k)) for k in range(len(_NUMERIC))]
    flag_views = [view(flags.get(k)) for k in range(len(_FLAGS))]
    if with_gun:
        mode = mode or "impacts"
        shot_views = [None if i["list"] else view(shot["numbers"].get(k)) for k, i in enumerate(_SHOT_NUMERIC)]
        choices = [shot["choices"].get(c["keyword"]) for c in _CHOICES]
        published = [shot["lists"].get(k, []) for k in _LISTS]
        arrays, faults = _core.run_shot(_MODES[mode], solve, bool(keep_going), units == "metric", threads,
                                        list(shape), number_views, flag_views, order, shot_views, choices,
                                        published)
        columns = _SHOT_COLUMNS[mode, solve, units]
    else:
        arrays, faults = _core.run(solve, bool(keep_going), units == "metric", threads, list(shape), number_views,
                                   flag_views, order)
        columns = _COLUMNS[solve, units]

    if faults and not keep_going:
        row, message = faults[0]
        if shape == ():
            raise ValueError(message)
        index = tuple(int(i) for i in np.unravel_index(row, shape))
        raise ValueError("at index %s: %s" % (index[0] if len(index) == 1 else index, message))

    cells, unit_of = {}, {}
    for c, a in zip(columns, arrays):
        cells[c["name"]] = a.reshape(shape)
        unit_of[c["name"]] = c["unit"]
    if keep_going:
        width = max([len(m) for _, m in faults] + [1])
        fault = np.full(int(np.prod(shape, dtype=np.int64)), "", dtype="<U%d" % width)
        if faults:
            fault[[r for r, _ in faults]] = [m for _, m in faults]
        cells["fault"] = fault.reshape(shape)
        unit_of["fault"] = "message"
    return Result(cells, unit_of, shape)


def evaluate(**inputs):
    keep_going = inputs.pop("keep_going", False)
    threads = inputs.pop("threads", None)
    units = inputs.pop("units", "imperial")
    return _table("evaluate", False, inputs, keep_going, threads, units)


def solve_plate(**inputs):
    keep_going = inputs.pop("keep_going", False)
    threads = inputs.pop("threads", None)
    units = inputs.pop("units", "imperial")
    return _table("solve_plate", True, inputs, keep_going, threads, units)


def trajectory(**inputs):
    keep_going = inputs.pop("keep_going", False)
    threads = inputs.pop("threads", None)
    units = inputs.pop("units", "imperial")
    return _table("trajectory", False, inputs, keep_going, threads, units, "trajectory")


def immune_zone(**inputs):
    keep_going = inputs.pop("keep_going", False)
    threads = inputs.pop("threads", None)
    units = inputs.pop("units", "imperial")
    return _table("immune_zone", False, inputs, keep_going, threads, units, "immune_zone")


def report(**inputs):
    units = _units("report", inputs.pop("units", "imperial"))
    allowed = [i["keyword"] for i in _INPUTS]
    numbers, flags, order = _inputs("report", inputs, allowed)
    for name, a in list(numbers.values()) + list(flags.values()):
        if a.ndim:
            raise ValueError("report(): takes one value per input; %s has the shape %s" % (name, a.shape))
    return _core.report([float(numbers[k][1]) if k in numbers else None for k in range(len(_NUMERIC))],
                        [bool(flags[k][1]) if k in flags else False for k in range(len(_FLAGS))],
                        order, units == "metric")


# --- Signatures and docstrings, from the table's own descriptions of its inputs.

def _plain(x, places):
    text = "%.*f" % (places, x)
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def _wrap(head, text, width=75):
    """head, then the words of text, wrapped under the first word."""
    lines, line = [], head
    for word in text.split():
        if line != head and len(line) + 1 + len(word) > width:
            lines.append(line)
            line = " " * len(head) + word
        else:
            line += ("" if line == head else " ") + word
    lines.append(line)
    return "\n".join(lines)


def _input_lines(solve):
    shown = [i for i in _NUMERIC if not (solve and i["keyword"] == "plate")]
    width = max(len(i["keyword"]) for i in _INPUTS)
    lines = []
    for i in shown:
        start = "start-up none" if i["startup"] is None else "start-up " + _plain(i["startup"], 4)
        if i["not_given"]:
            start = "not given: " + i["not_given"]
        head = "    %-*s  " % (width, i["keyword"])
        unit = i["unit"]
        legal = i["legal"]
        if i["metric_unit"] != i["unit"]:
            unit += " (%s with units=\"metric\")" % i["metric_unit"]
            legal += " (metric: %s)" % i["metric_legal"]
        lines.append(_wrap(head, "%s; legal: %s; %s" % (unit, legal, start)))
    lines.append("")
    lines.append("  The yes/no answers of the AP cap dialogue (a bool or a bool array; not")
    lines.append("  given = False):")
    for i in _FLAGS:
        head = "    %-*s  " % (width, i["keyword"])
        lines.append(_wrap(head, i["meaning"]))
    return "\n".join(lines)


def _shot_lines(keywords):
    """The gun's and the target's keywords of a function, as _input_lines."""
    shown = [i for i in _SHOT if i["keyword"] in keywords]
    width = max(len(i["keyword"]) for i in _SHOT)
    lines = []
    for i in shown:
        head = "    %-*s  " % (width, i["keyword"])
        if i["choice"]:
            text = "a str: %s; start-up %s; %s" % (i["legal"], i["startup"], i["meaning"])
        else:
            unit, legal = i["unit"], i["legal"]
            if i["metric_unit"] != i["unit"]:
                unit += " (%s with units=\"metric\")" % i["metric_unit"]
                if i["metric_legal"] != i["legal"]:
                    legal += " (metric: %s)" % i["metric_legal"]
            text = "%s; legal: %s%s; %s" % (unit, legal, "" if i["startup"] is None else
                                            "; start-up " + _plain(i["startup"], 4), i["meaning"])
            if i["list"]:
                text += " (a list, one value for each published row)"
        lines.append(_wrap(head, text))
    return "\n".join(lines)


_SHOT_COMMON = """
  The gun and its target (the numeric ones broadcast with the other inputs;
  the published rows fit_range, fit_elevation, fit_time and fit_fall are
  lists, one value for each row, and the same for every impact; drag,
  atmosphere and armour a str each):
%s

The gun's trajectory, as nbl-table's: a point mass integrated by RK4 in steps
of 0.05 s, the elevation for a range the least that reaches it, the form
factor given or fitted to the published rows (one point a row, straight lines
against the elevation between them); drag="best" takes the drag function
whose form factors agree best within each published row. With
units="metric" the ranges are in metres and the muzzle velocity in m/s. A
fault of the gun or a range (a range beyond the maximum, a row no form factor
from 0.3 to 3 meets) raises ValueError named by its keyword
("range=60000: beyond the gun's maximum range, 42569 yards (at 46.86 degrees
of elevation)").
"""

_COMMON = """
Every input is a keyword named as nbl-table's option in snake case, a single
value or an array; the arrays broadcast by numpy's rules and every element of
the broadcast shape is one impact, a fresh run from nbl's start-up values with
the dialogue's entry rules (a value is tested, rounded and replaced as nbl
does). An input not given keeps its start-up value, as ENTER alone does, and
so does a NaN element of a numeric input (so an edge_drop array may hold NaN
where the row has no edge effect), but for shatter_normal, which takes the
default of the row's AP cap and hardness, as nbl-table does. The windscreen multiplier is ignored where
the windscreen is 0, and the AP cap inputs where the cap is 0.

  Numeric inputs (unit; legal values; start-up value):
%s

units: "imperial" (the default: nbl's own units, as above) or "metric": the
diameter and the plate in millimetres, the weight in kilograms, the user NBL
and the velocity in metres per second, and so are the columns, with the
KE densities in J/cm^3 and the unit in the names of these columns
(diameter_mm, weight_kg, plate_mm, velocity_mps, true_nbl_mps, ked_jcm3, ...),
as nbl-table --units metric. A metric value is converted as the table
converts it, with the exact factors (25.4 mm, 0.45359237 kg, 0.3048 m), to a
single in nbl's unit, which then takes the dialogue's rounding; a velocity
becomes the nearest whole ft/sec. So a plate of 305 mm is used as 12.008
inches and shown as 305.00 mm, 550 m/s is used as 1804 ft/sec and shown as
549.86 m/s. The inputs as used have 2 places in mm and m/s and 3 in kg (and
as many more as they need to be entered again as the same value), the
results one place more than in nbl's units; the legal values of a metric
input are given in both units above, and a fault gives those of the call.

An illegal value or a contradiction (a cap without cap_type, a hood and a cap
in one row, soft_cap with notched_cap, edge_effect, edge_drop or edge_mult,
intact_mult without intact_cap, edge_drop or edge_mult without edge_effect)
raises ValueError with the fault nbl-table finds for that row, named by its
keyword and value ("velocity=4000: legal is whole, 1 to 3500"; "at index i: "
before it when the inputs are arrays), unless keep_going is true: then every row is
worked out, as nbl-table --keep-going writes it: a faulty row has the verdict
"fault" (evaluate; solve_plate has no verdict), its message in a last
column, fault ("" for the other rows), the inputs it gives as given (the
yes/no answers given as "yes") and every other cell empty.
A value of a wrong type raises TypeError, shapes that do not broadcast
ValueError.

threads: the threads to work on (default: the cores this process may use);
large tables are shared among them, with the GIL released. The cells are the
same for any number of threads.

Returns a Result: one numpy array per column, named as nbl-table's columns
in the units,
of the broadcast shape (0-d arrays when every input is a single value); see
help(nbl.Result).
"""

_BY_RANGE = """
Given range (with muzzle_velocity), an impact is the gun's shell at that
range on the belt (or, with armour="deck", the deck): its striking velocity
(the whole ft/sec nearest the trajectory's) and obliquity (from the angle of
fall, target_angle and belt_inclination or deck_slope, to 3 places) are
typed as velocity and obliquity would be, which may then not be given; the
columns of nbl-table --range (muzzle_velocity, drag, ..., range, elevation,
time_of_flight, striking_velocity, angle_of_fall, ..., strike_obliquity,
outside_model) come before the model's. A strike beyond the model's 80
degrees (a deck at short range) has the verdict "outside-model" and no
number of the model.
"""

_EVALUATE_DOC = """nbl-table's columns for every impact: the inputs as used, the ballistic
limits, the fates of the coverings, the verdict and the outcome at the
striking velocity.
""" + _BY_RANGE + _COMMON + _SHOT_COMMON

_SOLVE_DOC = """The columns of nbl-table --solve plate for every impact: the thickest plate,
in steps of .001 inch up to 6 calibers, that the shot perforates at its
striking velocity (its True NBL at or below the velocity), with its T/D
(plate_cal) and True NBL, the plate a trial of every plate finds (the
covering effects change with the plate); and perforated_to, the thickest one
up to which every plate from the thinnest is perforated, below the plate
found where a thinner plate holds. They are NaN where even the thinnest one
has a higher limit (perforated_to also where the thinnest one holds). There
is no plate input: the plate is what is found. Given range, the thickest
belt (or deck) perforated at each range.
""" + _BY_RANGE + _COMMON + _SHOT_COMMON

_TRAJECTORY_DOC = """nbl-table --trajectory's columns: the gun's range table at every range
given: diameter and weight as used, muzzle_velocity, drag (the one chosen
with drag="best"), atmosphere, form_factor, range, elevation,
time_of_flight, striking_velocity, angle_of_fall and max_height, with
nbl-table's digits. Takes diameter, weight, range and the gun's inputs;
muzzle_velocity and range are needed.

  diameter, weight: as in evaluate().
""" + _SHOT_COMMON + """
units, keep_going and threads as in evaluate(). Returns a Result.
"""

_ZONE_DOC = """nbl-table --immune-zone's columns: for every gun and target, the ranges at
which both the belt and the deck resist, scanned every 100 yards from 100
yards to the maximum range and each change bisected to 10 yards; at each
range each plate's verdict is that of an impact given by range on it (a
strike outside the model, a shell glancing off, resists). zone is "zone"
(one span: inner_edge, where the belt begins to resist, outer_edge, where
the deck ceases to, and width), "none" or "split" (several spans);
from_nearest and to_maximum say when an edge is the first range scanned or
the maximum range. Takes the inputs of evaluate() but plate, obliquity,
velocity, range and armour, and belt and deck (thicknesses in inches, mm
with units="metric"); muzzle_velocity, belt and deck are needed.
""" + _SHOT_COMMON + """
units, keep_going and threads as in evaluate(). Returns a Result.
"""

_REPORT_DOC = """The report nbl prints for one run with these inputs, from "BEGIN OUTPUTS:" to
its last line, as the scripted nbl prints it: a run from the start-up values
in which each input given is typed, every other one kept with ENTER (but
shatter_normal, which takes the default of the cap and hardness, as a 0
typed does), and each question answered Y where its answer is true. Takes the inputs of
evaluate(), each a single value; an illegal value or a contradiction raises
ValueError with nbl-table's message. With units="metric" the inputs are in
millimetres, kilograms and metres per second, converted as evaluate()
converts them; the report is nbl's own, in nbl's units.

  Numeric inputs (unit; legal values; start-up value):
%s
"""


def _signature(solve, table, keywords=None):
    if keywords is None:
        keywords = [i["keyword"] for i in _INPUTS if not (solve and i["keyword"] == "plate")]
        if table:
            keywords += _GUN + ["range", "armour"] + _TARGET
    params = [inspect.Parameter(k, inspect.Parameter.KEYWORD_ONLY, default=None) for k in keywords]
    if table:
        params.append(inspect.Parameter("keep_going", inspect.Parameter.KEYWORD_ONLY, default=False))
        params.append(inspect.Parameter("threads", inspect.Parameter.KEYWORD_ONLY, default=None))
    params.append(inspect.Parameter("units", inspect.Parameter.KEYWORD_ONLY, default="imperial"))
    return inspect.Signature(params, return_annotation=Result if table else str)


_BY_RANGE_KEYWORDS = _GUN + ["range", "armour"] + _TARGET
_ZONE_KEYWORDS = ([i["keyword"] for i in _INPUTS if i["keyword"] not in ("plate", "obliquity", "velocity")] + _GUN
                  + _TARGET + ["belt", "deck"])
evaluate.__doc__ = _EVALUATE_DOC % (_input_lines(False), _shot_lines(_BY_RANGE_KEYWORDS))
evaluate.__signature__ = _signature(False, True)
solve_plate.__doc__ = _SOLVE_DOC % (_input_lines(True), _shot_lines(_BY_RANGE_KEYWORDS))
solve_plate.__signature__ = _signature(True, True)
trajectory.__doc__ = _TRAJECTORY_DOC % _shot_lines(_GUN + ["range"])
trajectory.__signature__ = _signature(False, True, ["diameter", "weight"] + _GUN + ["range"])
immune_zone.__doc__ = _ZONE_DOC % _shot_lines(_ZONE_KEYWORDS)
immune_zone.__signature__ = _signature(False, True, _ZONE_KEYWORDS)
report.__doc__ = _REPORT_DOC % _input_lines(False)
report.__signature__ = _signature(False, False)
