"""Inkscape itself runs the Smart Rounding extension, headless under xvfb-run, on the built curvicraft program.

The extension is copied into a profile folder of the test's own, whose preferences hold the extension's
values, so that the values reach the script as Inkscape passes them. Exits 77 (skipped) when Inkscape or
xvfb-run is not installed.

Environment: CURVICRAFT (the built program) and CURVICRAFT_EXTENSION_DIR (the folder of the .inx and .py).
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import svgtext  # noqa: E402

FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "shapes.svg")
EXTENSION_ID = "org.curvicraft.round"
SKIPPED = 77

# Values as the extension's dialog would have stored them: 3 mm at the convex corners of the square.
PREFERENCES = f"""<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<inkscape xmlns:sodipodi="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd" version="1">
  <group id="extensions" {EXTENSION_ID}.convex="0.3" {EXTENSION_ID}.concave="1" {EXTENSION_ID}.units="cm"
         {EXTENSION_ID}.ignore_above="170" {EXTENSION_ID}.keep_open="false" />
</inkscape>
"""


class InInkscapeTest(unittest.TestCase):
    def test_selected_objects_rounded_through_the_extensions_menu(self):
        tmp = tempfile.mkdtemp(prefix="curvicraft_inkscape_")
        self.addCleanup(shutil.rmtree, tmp)
        profile = os.path.join(tmp, "profile")
        extensions = os.path.join(profile, "extensions")
        os.makedirs(extensions)
        for name in ("curvicraft_round.inx", "curvicraft_round.py"):
            shutil.copy(os.path.join(os.environ["CURVICRAFT_EXTENSION_DIR"], name), extensions)
        with open(os.path.join(profile, "preferences.xml"), "w") as f:
            f.write(PREFERENCES)
        document = shutil.copy(FIXTURE, os.path.join(tmp, "in.svg"))
        output = os.path.join(tmp, "out.svg")

        # Inkscape and GTK keep nothing of this run outside the test's folder.
        env = dict(os.environ, INKSCAPE_PROFILE_DIR=profile, XDG_CACHE_HOME=os.path.join(tmp, "cache"),
                   XDG_DATA_HOME=os.path.join(tmp, "data"), XDG_CONFIG_HOME=os.path.join(tmp, "config"))
        actions = (f"select-by-id:square,group;{EXTENSION_ID}.noprefs;"
                   f"export-filename:{output};export-plain-svg;export-do")
        try:
            run = subprocess.run(["xvfb-run", "-a", "inkscape", "-g", "--batch-process", f"--actions={actions}",
                                  document], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env,
                                 timeout=90, cwd=tmp)
        except subprocess.TimeoutExpired as e:
            self.fail("Inkscape did not finish within 90 s (a message from the script waits for an answer "
                      f"when it writes anything on standard error):\n{(e.output or b'').decode(errors='replace')}")
        log = run.stdout.decode(errors="replace")
        self.assertEqual(run.returncode, 0, log)
        self.assertTrue(os.path.exists(output), log)
        with open(output, encoding="utf-8") as f:
            text = f.read()

        # The square: each corner cut 3 mm (3 user units) along both sides by one curve.
        square = svgtext.path_data(text, "square")
        self.assertEqual(square.curves, 4, log + str(square.anchors))
        self.assertEqual(len(square.anchors), 8, square.anchors)
        for cx, cy in ((10, 10), (50, 10), (50, 50), (10, 50)):
            dx, dy = (3 if cx == 10 else -3), (3 if cy == 10 else -3)
            self.assertFalse(square.has_anchor_near((cx, cy)), square.anchors)
            self.assertTrue(square.has_anchor_near((cx + dx, cy)), square.anchors)
            self.assertTrue(square.has_anchor_near((cx, cy + dy)), square.anchors)
        # The path inside the selected group is rounded; the unselected triangle is not.
        self.assertEqual(svgtext.path_data(text, "inner").curves, 4)
        triangle = svgtext.path_data(text, "triangle")
        self.assertEqual((triangle.curves, len(triangle.anchors)), (0, 3), triangle.anchors)


if __name__ == "__main__":
    if not shutil.which("inkscape") or not shutil.which("xvfb-run"):
        print("inkscape or xvfb-run is not installed: skipped")
        sys.exit(SKIPPED)
    unittest.main()
