"""report() against the scripted nbl: the same inputs typed into the dialogue
give the same report, byte for byte."""

import subprocess

import pytest

import nbl

ORDER = ["diameter", "weight", "plate", "quality", "elongation", "obliquity"]


def keys(**kw):
    """The key script of one run of nbl with these inputs: the introduction
    skipped, each input typed or kept with ENTER, the questions answered, the
    outputs printed and no further run."""
    out = ["n"]

    def line(name):
        out.append("%s\n" % kw[name] if name in kw else "\n")

    def answer(name):
        out.append("y" if kw.get(name) else "n")
        return bool(kw.get(name))

    for name in ORDER:
        line(name)
    line("windscreen")
    if kw.get("windscreen", 0) > 0:
        line("windscreen_mult")
    line("hood")
    if kw.get("hood", 0) == 0:
        line("cap")
        if kw.get("cap", 0) > 0:
            line("cap_type")
            soft = answer("soft_cap")
            if not soft:
                answer("notched_cap")
            line("decap")
            line("shatter_mult")
            # Not given, the module takes the cap's default, which a 0 installs.
            out.append("%s\n" % kw.get("shatter_normal", 0))
            if answer("intact_cap"):
                line("intact_mult")
            if not soft and answer("edge_effect"):
                line("edge_drop")
                line("edge_mult")
    line("user_nbl")
    line("velocity")
    out.append("xn")
    return "".join(out)


def scripted_report(program, script):
    done = subprocess.run([program], input=script.encode(), capture_output=True)
    assert done.returncode == 0, done.stderr
    text = done.stdout.decode()
    start = text.rindex("\fBEGIN OUTPUTS:") + 1
    end = text.rindex("\n>>>>**** ANOTHER RUN (Y or N)? ")
    return text[start:end]


RUNS = {
    "start_up": {},
    "perforation": {"plate": 2.5, "obliquity": 30, "velocity": 1800},
    "small_shot": {"diameter": 0.6, "weight": 0.5, "plate": 0.3, "velocity": 3000},
    "base_first": {"plate": 0.3, "obliquity": 70, "velocity": 855},
    "windscreen_and_hood": {"plate": 0.3, "windscreen": 3, "windscreen_mult": 0.5, "hood": 5, "velocity": 1200},
    "cap1_shattered": {"plate": 3, "obliquity": 30, "cap": 20, "cap_type": 1, "velocity": 2000},
    "cap2_notched_edge": {"plate": 1, "obliquity": 60, "cap": 13.9, "cap_type": 2, "notched_cap": True,
                          "edge_effect": True, "edge_drop": -20, "edge_mult": 1.5, "velocity": 2500},
    "soft_intact": {"plate": 0.5, "obliquity": 20, "cap": 10, "cap_type": 1, "soft_cap": True,
                    "intact_cap": True, "intact_mult": 2, "shatter_normal": 0, "velocity": 1500},
    "no_limit": {"plate": 1, "obliquity": 60, "cap": 20, "cap_type": 1, "edge_effect": True,
                 "edge_drop": -100, "velocity": 1500},
    "user_nbl": {"obliquity": 50, "user_nbl": 2000, "velocity": 2500},
}


@pytest.mark.parametrize("name", sorted(RUNS))
def test_report_is_the_scripted_nbls_report(nbl_program, name):
    kw = RUNS[name]
    want = scripted_report(nbl_program, keys(**kw))
    got = nbl.report(**kw)
    assert got.startswith("BEGIN OUTPUTS:\n") and got.endswith("\n")
    assert got == want


def test_the_reports_differ_where_the_runs_do():
    # So that the comparison above cannot pass on one fixed text.
    texts = {nbl.report(**kw) for kw in RUNS.values()}
    assert len(texts) == len(RUNS)
    assert "THE MODEL GIVES NO BALLISTIC LIMIT" in nbl.report(**RUNS["no_limit"])


def test_report_takes_single_values_and_refuses_what_the_table_refuses():
    with pytest.raises(ValueError, match=r"takes one value per input; velocity has the shape \(2,\)"):
        nbl.report(velocity=[1500, 1800])
    with pytest.raises(ValueError) as e:
        nbl.report(cap=10)
    assert str(e.value) == "cap=10 needs cap_type 1 or 2"
    with pytest.raises(TypeError, match="unexpected keyword argument 'threads'"):
        nbl.report(threads=2)
