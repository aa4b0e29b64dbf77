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

from ._api import Result, columns, evaluate, immune_zone, report, solve_plate, trajectory

__all__ = ["evaluate", "solve_plate", "trajectory", "immune_zone", "report", "columns", "Result"]


def __dir__():
    # The interface only: not the modules the implementation uses, nor the
    # implementation's own.
    return list(__all__)
