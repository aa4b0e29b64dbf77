"""The package's implementation: the keywords checked and read, the rows
handed to the extension (_core), the result as named numpy arrays, and the
signatures and docstrings made from the library's own descriptions of its
inputs. Only the names that nbl/__init__.py imports are the interface."""

import decimal
import difflib
import fractions
import inspect
import math
import numbers
import os

import numpy as np

from . import _core

_INPUTS = _core.inputs()
_NUMERIC = [i for i in _INPUTS if not i["flag"]]
_FLAGS = [i for i in _INPUTS if i["flag"]]
_NUMBER_INDEX = {i["keyword"]: k for k, i in enumerate(_NUMERIC)}
_FLAG_INDEX = {i["keyword"]: k for k, i in enumerate(_FLAGS)}
_UNITS = ("imperial", "metric")
_COLUMNS = {(solve, units): _core.columns(solve, units == "metric") for solve in (False, True) for units in _UNITS}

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
    """The table of one call: a numpy array per column, in nbl-table's order
    (or in the order of columns=).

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
    could not be entered, "" for the others (an array of Python strings, each
    message held once however many rows have it).

    With codes=True a text column holds instead small integer codes (uint8;
    the fault column uint32), and r.labels[name] the text of each code: code
    k means r.labels[name][k]. r.text(name) gives a text column's strings
    in either case, and to_pandas() makes the coded columns categorical.

    The columns are named as nbl-table names them in the units of the call:
    with units="metric", those whose unit changes carry it (diameter_mm,
    weight_kg, velocity_mps, true_nbl_mps, ked_jcm3, ...).
    """

    __slots__ = ("_cells", "_units", "_labels", "shape")

    def __init__(self, cells, units, shape, labels=None):
        self._cells = cells
        self._units = units
        self._labels = dict(labels or {})
        self.shape = shape

    @property
    def columns(self):
        """The column names, in order."""
        return tuple(self._cells)

    @property
    def units(self):
        """The unit of each column, by name."""
        return dict(self._units)

    @property
    def labels(self):
        """The texts of each text column by code, by name: a text column
        holding codes (codes=True) has labels[name][k] where it holds k."""
        return dict(self._labels)

    def text(self, name):
        """The strings of a text column, whether it holds codes or its
        texts: a str array (the fault column: an array of Python strings)."""
        a = self[name]
        if name not in self._labels:
            raise KeyError("%r is no text column" % (name,))
        if a.dtype.kind not in "iu":
            return a
        return np.array(self._labels[name], dtype=object if name == "fault" else str)[a]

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
        the shape, one column per column of the result; a column of codes
        becomes a categorical one of its labels."""
        try:
            import pandas
        except ImportError as e:
            raise ImportError(
                "nbl.Result.to_pandas() needs pandas, which is not installed "
                "(on Debian: apt install python3-pandas); the columns are "
                "numpy arrays without it (result.columns, result[name])"
            ) from e
        table = {}
        for name, a in self._cells.items():
            a = a.reshape(-1)
            if a.dtype.kind in "iu" and name in self._labels:
                a = pandas.Categorical.from_codes(a.astype(np.int64), categories=list(self._labels[name]))
            table[name] = a
        return pandas.DataFrame(table)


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


def _exact(value):
    """A real number beyond the double range as a plain decimal: the value
    as given, for a message."""
    if isinstance(value, numbers.Integral):
        return str(int(value))
    if isinstance(value, fractions.Fraction):
        if value.denominator == 1:
            return str(value.numerator)
        with decimal.localcontext() as context:
            context.prec = len(str(abs(value.numerator) // value.denominator)) + 9
            value = decimal.Decimal(value.numerator) / decimal.Decimal(value.denominator)
    if isinstance(value, decimal.Decimal):
        return format(value, "f")
    return repr(value)


def _unmasked(caller, name, value):
    """A masked array whose mask hides nothing, as its data; one that hides
    an element is refused: the element would be read as the value under the
    mask."""
    if not isinstance(value, np.ma.MaskedArray):
        return value
    mask = np.ma.getmaskarray(value)
    if mask.any():
        if mask.ndim == 0:
            raise ValueError("%s(): %s is masked; give it a value (or leave it out)" % (caller, name))
        at = tuple(int(i) for i in np.unravel_index(np.flatnonzero(mask)[0], mask.shape))
        raise ValueError("%s(): %s is a masked array with masked elements (the first at index %s); "
                         "fill them, or leave out their rows" % (caller, name, at[0] if len(at) == 1 else at))
    return np.ma.getdata(value)


def _number(caller, name, value):
    """The array of a numeric input, float32 or float64, and the text that
    names a single value beyond the double range (None for any other)."""
    value = _unmasked(caller, name, value)
    a = np.asarray(value)
    if a.dtype.kind == "O" and a.ndim == 0 and _real(value):
        # An int beyond int64, a Decimal, a Fraction; beyond the double
        # range, an infinity that a message names as given.
        try:
            x = float(value)
        except OverflowError:
            x = math.inf if value > 0 else -math.inf
        if math.isinf(x) and not (isinstance(value, decimal.Decimal) and not value.is_finite()):
            return np.asarray(x), _exact(value)
        a = np.asarray(x)
    return _numeric_array(caller, name, value, a), None


def _numeric_array(caller, name, value, a):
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
    """A yes/no answer: Python's and numpy's bools, and the integers 0 and 1
    (as a notebook's 0/1 columns hold them); any other number is no answer."""
    a = np.asarray(_unmasked(caller, name, value))
    if a.dtype.kind == "b":
        return a
    if a.dtype.kind in "iu":
        if ((a == 0) | (a == 1)).all():
            return a.astype(bool)
        if a.ndim == 0:
            raise TypeError("%s(): %s must be a bool, 0 or 1 (or an array of them), not %s"
                            % (caller, name, int(a)))
        raise TypeError("%s(): %s must be a bool, 0 or 1 (or an array of them), not an array of %s "
                        "holding %s" % (caller, name, a.dtype, int(a[(a != 0) & (a != 1)][0])))
    raise TypeError("%s(): %s must be a bool, 0 or 1 (or an array of them), not %s"
                    % (caller, name, _describe(value, a)))


def _threads(caller, threads):
    """The threads to share a table among: at most as many as nbl-table's
    --jobs takes (by default the cores this process may use, so many)."""
    if threads is None:
        try:
            cores = len(os.sched_getaffinity(0))
        except (AttributeError, OSError):
            cores = os.cpu_count() or 1
        return min(max(1, cores), _core.max_threads)
    if isinstance(threads, bool) or not isinstance(threads, (int, np.integer)):
        raise TypeError("%s(): threads must be a whole number, not %s" % (caller, type(threads).__name__))
    if not 1 <= threads <= _core.max_threads:
        raise ValueError("%s(): threads must be a whole number from 1 to %d, not %d"
                         % (caller, _core.max_threads, threads))
    return int(threads)


def _inputs(caller, inputs, allowed, shot=None):
    """The keywords checked and read: (numbers by index, flags by index, the
    numeric indices in the order given, the texts of single values beyond
    the double range by index). The gun's and the target's go into shot, a
    dict: "numbers" by index, "lists" and "choices" by keyword."""
    numbers, flags, order, texts = {}, {}, [], {}
    for name, value in inputs.items():
        if name not in allowed:
            hint = difflib.get_close_matches(name, allowed, n=1)
            raise TypeError("%s() got an unexpected keyword argument %r%s"
                            % (caller, name, " (did you mean %r?)" % hint[0] if hint else ""))
        if value is None:
            continue
        if name in _NUMBER_INDEX:
            k = _NUMBER_INDEX[name]
            a, text = _number(caller, name, value)
            numbers[k] = (name, a)
            if text is not None:
                texts[k] = text
            order.append(k)
        elif name in _FLAG_INDEX:
            flags[_FLAG_INDEX[name]] = (name, _flag(caller, name, value))
        elif name in _CHOICE_INDEX:
            if not isinstance(value, str):
                raise TypeError("%s(): %s must be a str, not %s" % (caller, name, type(value).__name__))
            shot["choices"][name] = value
        elif name in _LISTS:
            a = _number(caller, name, value)[0]
            if a.ndim > 1:
                raise ValueError("%s(): %s takes one value for each published row, not an array of the shape %s"
                                 % (caller, name, a.shape))
            shot["lists"][name] = [float(x) for x in np.atleast_1d(a)]
        else:
            shot["numbers"][_SHOT_INDEX[name]] = (name, _number(caller, name, value)[0])
    return numbers, flags, order, texts


def _chosen(caller, table, keep_going, names):
    """The columns asked for of a table's (the dicts of _core.columns), as
    nbl-table's --columns takes them: by either name in either units, each
    once, in the order given ("fault" with keep_going). In order, the index
    of each of the table's columns among them, "fault" for the fault column;
    every column when names is None."""
    if names is None:
        return list(range(len(table))) + (["fault"] if keep_going else [])
    if isinstance(names, str):
        names = [names]
    try:
        names = list(names)
    except TypeError:
        raise TypeError("%s(): columns must be a column name or a list of them, not %s"
                        % (caller, type(names).__name__)) from None
    index = {}
    for k, c in enumerate(table):
        index[c["name"]] = k
        if c["other_name"]:
            index[c["other_name"]] = k
    known = [c["name"] for c in table] + (["fault"] if keep_going else [])
    chosen = []
    for name in names:
        if not isinstance(name, str):
            raise TypeError("%s(): columns must be column names, not %s" % (caller, type(name).__name__))
        if name == "fault" and keep_going:
            taken = "fault"
        elif name in index:
            taken = index[name]
        else:
            hint = difflib.get_close_matches(name, known, n=1)
            raise ValueError("%s(): no column %r%s; the columns are %s"
                             % (caller, name, " (did you mean %r?)" % hint[0] if hint else "", ", ".join(known)))
        if taken in chosen:
            raise ValueError("%s(): the column %r is given twice" % (caller, name))
        chosen.append(taken)
    return chosen


def _available_memory():
    """The bytes this process may still take: the memory the system has
    available (MemAvailable), or less where the process's control group
    (cgroup v2 or v1) is limited to less; None where neither is known."""
    found = []
    try:
        with open("/proc/meminfo") as f:
            found += [int(line.split()[1]) * 1024 for line in f if line.startswith("MemAvailable:")]
    except (OSError, ValueError):
        pass
    try:
        with open("/proc/self/cgroup") as f:
            groups = [line.rstrip("\n").split(":", 2) for line in f]
    except OSError:
        groups = []
    for group in groups:
        if len(group) != 3:
            continue
        if group[1] == "":
            folder, limit, usage = "/sys/fs/cgroup" + group[2], "memory.max", "memory.current"
        elif "memory" in group[1].split(","):
            folder, limit, usage = "/sys/fs/cgroup/memory" + group[2], "memory.limit_in_bytes", "memory.usage_in_bytes"
        else:
            continue
        try:
            with open(os.path.join(folder, limit)) as f:
                cap = f.read().strip()
            with open(os.path.join(folder, usage)) as f:
                used = int(f.read())
        except (OSError, ValueError):
            continue
        if cap.isdigit() and int(cap) < 1 << 60:  # "max", or v1's page-rounded 2**63: no limit
            found.append(max(0, int(cap) - used))
    return min(found) if found else None


def _size(n):
    for unit, scale in (("TB", 1e12), ("GB", 1e9), ("MB", 1e6), ("kB", 1e3)):
        if n >= scale:
            return "%.1f %s" % (n / scale, unit)
    return "%d bytes" % n


def _check_memory(caller, rows, chosen, table, codes):
    """Refuses a result larger than the memory available, before anything is
    allocated: with overcommit, a table of 10**8 rows would otherwise meet
    only the kernel's OOM killer. The bytes a row takes: 4 for a number
    cell, 1 for a text cell's code, its text's characters (4 bytes each)
    beside that unless codes, 4 for the fault code (and 8 for its string)."""
    per_row = 0
    for k in chosen:
        if k == "fault":
            per_row += 4 if codes else 12
        elif not table[k]["text"]:
            per_row += 4
        else:
            per_row += 1 if codes else 1 + 4 * max([len(t) for t in table[k]["texts"]] + [1])
    need = rows * per_row
    available = _available_memory()
    if available is not None and need > available:
        raise MemoryError("%s(): the result of %s rows takes %s (%d bytes a row), more than the %s of memory "
                          "available; ask for fewer rows, or fewer columns (columns=) or codes (codes=True)"
                          % (caller, "{:,}".format(rows), _size(need), per_row, _size(available)))


def _table(caller, solve, inputs, keep_going, threads, units, columns, codes, mode=None):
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
    numbers, flags, order, texts = _inputs(caller, inputs, allowed, shot)
    threads = _threads(caller, threads)
    keep_going = bool(keep_going)
    if not isinstance(codes, (bool, np.bool_)):
        raise TypeError("%s(): codes must be a bool, not %s" % (caller, type(codes).__name__))
    codes = bool(codes)
    given = list(numbers.values()) + list(flags.values()) + list(shot["numbers"].values())
    with_gun = mode is not None or bool(shot["numbers"] or shot["lists"] or shot["choices"])
    if mode is not None:
        needed = ["muzzle_velocity", "range"] if mode == "trajectory" else ["muzzle_velocity", "belt", "deck"]
        missing = [k for k in needed if k not in inputs or inputs[k] is None]
        if missing:
            raise ValueError("%s(): %s needed" % (caller, " and ".join(missing) + (" are" if len(missing) > 1 else
                                                                                   " is")))
    if with_gun:
        mode = mode or "impacts"
        table = _SHOT_COLUMNS[mode, solve, units]
    else:
        table = _COLUMNS[solve, units]
    chosen = _chosen(caller, table, keep_going, columns)
    try:
        shape = np.broadcast_shapes(*(a.shape for _, a in given)) if given else ()
    except ValueError:
        shapes = ", ".join("%s %s" % (name, a.shape) for name, a in given if a.ndim)
        raise ValueError("%s(): the inputs' shapes do not broadcast together: %s" % (caller, shapes)) from None
    shape = tuple(int(n) for n in shape)
    rows = math.prod(shape)
    _check_memory(caller, rows, chosen, table, codes)

    def view(entry):
        return None if entry is None else np.broadcast_to(entry[1], shape)

    number_views = [view(numbers.get(k)) for k in range(len(_NUMERIC))]
    flag_views = [view(flags.get(k)) for k in range(len(_FLAGS))]
    common = (solve, keep_going, units == "metric", threads, list(shape), number_views, flag_views, order,
              [texts.get(k) for k in range(len(_NUMERIC))], [k for k in chosen if k != "fault"], "fault" in chosen,
              codes)
    if with_gun:
        shot_views = [None if i["list"] else view(shot["numbers"].get(k)) for k, i in enumerate(_SHOT_NUMERIC)]
        choices = [shot["choices"].get(c["keyword"]) for c in _CHOICES]
        published = [shot["lists"].get(k, []) for k in _LISTS]
        arrays, first, fault_codes, messages = _core.run_shot(_MODES[mode], *common, shot_views, choices, published)
    else:
        arrays, first, fault_codes, messages = _core.run(*common)

    if first is not None:
        row, message = first
        if shape == ():
            raise ValueError(message)
        index = tuple(int(i) for i in np.unravel_index(row, shape))
        raise ValueError("at index %s: %s" % (index[0] if len(index) == 1 else index, message))

    cells, unit_of, labels = {}, {}, {}
    arrays = iter(arrays)
    for k in chosen:
        if k == "fault":
            labels["fault"] = tuple(messages)
            if not codes:
                # Each message once, as a Python string the rows share.
                fault_codes = np.array(messages, dtype=object)[fault_codes]
            cells["fault"] = fault_codes.reshape(shape)
            unit_of["fault"] = "message"
            continue
        c = table[k]
        cells[c["name"]] = next(arrays).reshape(shape)
        unit_of[c["name"]] = c["unit"]
        if c["text"]:
            labels[c["name"]] = tuple(c["texts"])
    return Result(cells, unit_of, shape, labels)


def _call(caller, solve, inputs, mode=None):
    """A table function's own keywords taken from its inputs, then _table."""
    keep_going = inputs.pop("keep_going", False)
    threads = inputs.pop("threads", None)
    units = inputs.pop("units", "imperial")
    columns = inputs.pop("columns", None)
    codes = inputs.pop("codes", False)
    return _table(caller, solve, inputs, keep_going, threads, units, columns, codes, mode)


def evaluate(**inputs):
    return _call("evaluate", False, inputs)


def solve_plate(**inputs):
    return _call("solve_plate", True, inputs)


def trajectory(**inputs):
    return _call("trajectory", False, inputs, "trajectory")


def immune_zone(**inputs):
    return _call("immune_zone", False, inputs, "immune_zone")


def report(**inputs):
    units = _units("report", inputs.pop("units", "imperial"))
    allowed = [i["keyword"] for i in _INPUTS]
    numbers, flags, order, texts = _inputs("report", inputs, allowed)
    for name, a in list(numbers.values()) + list(flags.values()):
        if a.ndim:
            raise ValueError("report(): takes one value per input; %s has the shape %s" % (name, a.shape))
    return _core.report([float(numbers[k][1]) if k in numbers else None for k in range(len(_NUMERIC))],
                        [bool(flags[k][1]) if k in flags else False for k in range(len(_FLAGS))],
                        order, units == "metric", [texts.get(k) for k in range(len(_NUMERIC))])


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
    lines.append("  The yes/no answers of the AP cap dialogue (a bool, 0 or 1, or an array")
    lines.append("  of them; not given = False):")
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
%(shot)s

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
%(inputs)s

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
A value of a wrong type raises TypeError (a yes/no answer is a bool, or the
integer 0 or 1), shapes that do not broadcast ValueError, and so does a
masked array in which anything is masked. A number beyond the double range
(an int of 400 digits) is a value too large for nbl-table too, and its fault.

threads: the threads to work on, 1 to %(max_threads)d (default: the cores this process
may use); large tables are shared among them, with the GIL released. The
cells are the same for any number of threads, and a thread that cannot be
started (a process limit) leaves its share to those that could.

columns: the columns to work out and return, as nbl-table's --columns takes
them: a name or a list of names (either name of a column in either units;
"fault" with keep_going), each once, in the order returned (default: every
column, the fault last with keep_going). Only what they need is worked out
and held: columns=["true_nbl"] holds 4 bytes a row.

codes: a text column (the verdict, the fates, the yes/no answers, the
fault) holds small integer codes instead of strings (uint8; the fault
uint32), with its labels in the result (r.labels[name][code]); r.text(name)
gives its strings on request.

A result larger than the memory available (the system's, or its control
group's) raises MemoryError naming its size before anything is made.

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
units, keep_going, threads, columns and codes as in evaluate(). Returns a
Result.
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
units, keep_going, threads, columns and codes as in evaluate(). Returns a
Result.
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
%(inputs)s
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
    if table:
        params.append(inspect.Parameter("columns", inspect.Parameter.KEYWORD_ONLY, default=None))
        params.append(inspect.Parameter("codes", inspect.Parameter.KEYWORD_ONLY, default=False))
    return inspect.Signature(params, return_annotation=Result if table else str)


# The interface is the package's (nbl.evaluate, nbl.Result), wherever it is
# written.
for _name in (Result, columns, evaluate, solve_plate, trajectory, immune_zone, report):
    _name.__module__ = "nbl"

_BY_RANGE_KEYWORDS = _GUN + ["range", "armour"] + _TARGET
_ZONE_KEYWORDS = ([i["keyword"] for i in _INPUTS if i["keyword"] not in ("plate", "obliquity", "velocity")] + _GUN
                  + _TARGET + ["belt", "deck"])
evaluate.__doc__ = _EVALUATE_DOC % {"inputs": _input_lines(False), "shot": _shot_lines(_BY_RANGE_KEYWORDS),
                                    "max_threads": _core.max_threads}
evaluate.__signature__ = _signature(False, True)
solve_plate.__doc__ = _SOLVE_DOC % {"inputs": _input_lines(True), "shot": _shot_lines(_BY_RANGE_KEYWORDS),
                                    "max_threads": _core.max_threads}
solve_plate.__signature__ = _signature(True, True)
trajectory.__doc__ = _TRAJECTORY_DOC % {"shot": _shot_lines(_GUN + ["range"])}
trajectory.__signature__ = _signature(False, True, ["diameter", "weight"] + _GUN + ["range"])
immune_zone.__doc__ = _ZONE_DOC % {"shot": _shot_lines(_ZONE_KEYWORDS)}
immune_zone.__signature__ = _signature(False, True, _ZONE_KEYWORDS)
report.__doc__ = _REPORT_DOC % {"inputs": _input_lines(False)}
report.__signature__ = _signature(False, False)
