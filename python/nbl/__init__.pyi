# The types of nbl's interface, for type checkers and editors. The runtime's
# signatures are made from the library's table of inputs; python/tests/
# test_stubs.py checks that every name here is the runtime's and that the
# signatures are the same.
from typing import Any, ItemsView, Iterable, Iterator, KeysView, Literal, ValuesView

import numpy as np
import numpy.typing as npt

# A number or an array of numbers (NaN: the start-up value).
_Number = npt.ArrayLike | None
# A bool, 0 or 1, or an array of them.
_Answer = npt.ArrayLike | None
_Units = Literal["imperial", "metric"]
# A drag function, an atmosphere or an armour, by name.
_Choice = str | None
# The published rows: one value for each (a list or a 1-d array).
_Published = npt.ArrayLike | None

__all__ = ["evaluate", "solve_plate", "trajectory", "immune_zone", "report", "columns", "Result"]

class Result:
    shape: tuple[int, ...]
    def __init__(self, cells: dict[str, np.ndarray[Any, Any]], units: dict[str, str],
                 shape: tuple[int, ...], labels: dict[str, tuple[str, ...]] | None = None) -> None: ...
    @property
    def columns(self) -> tuple[str, ...]: ...
    @property
    def units(self) -> dict[str, str]: ...
    @property
    def labels(self) -> dict[str, tuple[str, ...]]: ...
    def text(self, name: str) -> np.ndarray[Any, Any]: ...
    def __getattr__(self, name: str) -> np.ndarray[Any, Any]: ...
    def __getitem__(self, name: str) -> np.ndarray[Any, Any]: ...
    def __contains__(self, name: object) -> bool: ...
    def __iter__(self) -> Iterator[str]: ...
    def __len__(self) -> int: ...
    def keys(self) -> KeysView[str]: ...
    def values(self) -> ValuesView[np.ndarray[Any, Any]]: ...
    def items(self) -> ItemsView[str, np.ndarray[Any, Any]]: ...
    def to_pandas(self) -> Any: ...

def columns(solve_plate: bool = False, units: _Units = "imperial",
            table: Literal["range", "trajectory", "immune_zone"] | None = None) -> list[tuple[str, str]]: ...

def evaluate(
    *,
    diameter: _Number = None,
    weight: _Number = None,
    plate: _Number = None,
    quality: _Number = None,
    elongation: _Number = None,
    obliquity: _Number = None,
    windscreen: _Number = None,
    windscreen_mult: _Number = None,
    hood: _Number = None,
    cap: _Number = None,
    cap_type: _Number = None,
    decap: _Number = None,
    shatter_mult: _Number = None,
    shatter_normal: _Number = None,
    intact_mult: _Number = None,
    edge_drop: _Number = None,
    edge_mult: _Number = None,
    user_nbl: _Number = None,
    velocity: _Number = None,
    soft_cap: _Answer = None,
    notched_cap: _Answer = None,
    intact_cap: _Answer = None,
    edge_effect: _Answer = None,
    muzzle_velocity: _Number = None,
    drag: _Choice = None,
    atmosphere: _Choice = None,
    form_factor: _Number = None,
    fit_range: _Published = None,
    fit_elevation: _Published = None,
    fit_time: _Published = None,
    fit_fall: _Published = None,
    range: _Number = None,
    armour: _Choice = None,
    target_angle: _Number = None,
    belt_inclination: _Number = None,
    deck_slope: _Number = None,
    keep_going: bool = False,
    threads: int | None = None,
    units: _Units = "imperial",
    columns: str | Iterable[str] | None = None,
    codes: bool = False,
) -> Result: ...

def solve_plate(
    *,
    diameter: _Number = None,
    weight: _Number = None,
    quality: _Number = None,
    elongation: _Number = None,
    obliquity: _Number = None,
    windscreen: _Number = None,
    windscreen_mult: _Number = None,
    hood: _Number = None,
    cap: _Number = None,
    cap_type: _Number = None,
    decap: _Number = None,
    shatter_mult: _Number = None,
    shatter_normal: _Number = None,
    intact_mult: _Number = None,
    edge_drop: _Number = None,
    edge_mult: _Number = None,
    user_nbl: _Number = None,
    velocity: _Number = None,
    soft_cap: _Answer = None,
    notched_cap: _Answer = None,
    intact_cap: _Answer = None,
    edge_effect: _Answer = None,
    muzzle_velocity: _Number = None,
    drag: _Choice = None,
    atmosphere: _Choice = None,
    form_factor: _Number = None,
    fit_range: _Published = None,
    fit_elevation: _Published = None,
    fit_time: _Published = None,
    fit_fall: _Published = None,
    range: _Number = None,
    armour: _Choice = None,
    target_angle: _Number = None,
    belt_inclination: _Number = None,
    deck_slope: _Number = None,
    keep_going: bool = False,
    threads: int | None = None,
    units: _Units = "imperial",
    columns: str | Iterable[str] | None = None,
    codes: bool = False,
) -> Result: ...

def trajectory(
    *,
    diameter: _Number = None,
    weight: _Number = None,
    muzzle_velocity: _Number = None,
    drag: _Choice = None,
    atmosphere: _Choice = None,
    form_factor: _Number = None,
    fit_range: _Published = None,
    fit_elevation: _Published = None,
    fit_time: _Published = None,
    fit_fall: _Published = None,
    range: _Number = None,
    keep_going: bool = False,
    threads: int | None = None,
    units: _Units = "imperial",
    columns: str | Iterable[str] | None = None,
    codes: bool = False,
) -> Result: ...

def immune_zone(
    *,
    diameter: _Number = None,
    weight: _Number = None,
    quality: _Number = None,
    elongation: _Number = None,
    windscreen: _Number = None,
    windscreen_mult: _Number = None,
    hood: _Number = None,
    cap: _Number = None,
    cap_type: _Number = None,
    decap: _Number = None,
    shatter_mult: _Number = None,
    shatter_normal: _Number = None,
    intact_mult: _Number = None,
    edge_drop: _Number = None,
    edge_mult: _Number = None,
    user_nbl: _Number = None,
    soft_cap: _Answer = None,
    notched_cap: _Answer = None,
    intact_cap: _Answer = None,
    edge_effect: _Answer = None,
    muzzle_velocity: _Number = None,
    drag: _Choice = None,
    atmosphere: _Choice = None,
    form_factor: _Number = None,
    fit_range: _Published = None,
    fit_elevation: _Published = None,
    fit_time: _Published = None,
    fit_fall: _Published = None,
    target_angle: _Number = None,
    belt_inclination: _Number = None,
    deck_slope: _Number = None,
    belt: _Number = None,
    deck: _Number = None,
    keep_going: bool = False,
    threads: int | None = None,
    units: _Units = "imperial",
    columns: str | Iterable[str] | None = None,
    codes: bool = False,
) -> Result: ...

def report(
    *,
    diameter: _Number = None,
    weight: _Number = None,
    plate: _Number = None,
    quality: _Number = None,
    elongation: _Number = None,
    obliquity: _Number = None,
    windscreen: _Number = None,
    windscreen_mult: _Number = None,
    hood: _Number = None,
    cap: _Number = None,
    cap_type: _Number = None,
    decap: _Number = None,
    shatter_mult: _Number = None,
    shatter_normal: _Number = None,
    intact_mult: _Number = None,
    edge_drop: _Number = None,
    edge_mult: _Number = None,
    user_nbl: _Number = None,
    velocity: _Number = None,
    soft_cap: _Answer = None,
    notched_cap: _Answer = None,
    intact_cap: _Answer = None,
    edge_effect: _Answer = None,
    units: _Units = "imperial",
) -> str: ...
