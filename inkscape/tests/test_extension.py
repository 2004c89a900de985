"""The Smart Rounding extension's script run the way Inkscape runs it, on the built curvicraft program.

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

PROGRAM = os.environ["CURVICRAFT"]
SCRIPT = os.path.join(os.environ["CURVICRAFT_EXTENSION_DIR"], "curvicraft_round.py")
FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "shapes.svg")
SQUARE_CORNERS = [(10, 10), (50, 10), (50, 50), (10, 50)]


def run_script(args, stdin=None, env=None, script=SCRIPT):
    environment = dict(os.environ, CURVICRAFT=PROGRAM) if env is None else env
    return subprocess.run([sys.executable, script] + args, input=stdin, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, env=environment, timeout=60)


def read(path):
    with open(path, "rb") as f:
        return f.read()


class ExtensionTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="curvicraft_inkscape_")
        self.addCleanup(shutil.rmtree, self.tmp)
        self.document = os.path.join(self.tmp, "ink_ext_XXXXXX.svg")
        shutil.copyfile(FIXTURE, self.document)
        self.original = read(FIXTURE)

    def rounded(self, args, **kwargs):
        result = run_script(args, **kwargs)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertTrue(result.stdout.lstrip().startswith(b"<?xml") or b"<svg" in result.stdout[:400])
        return result.stdout

    def assert_square_rounded(self, text, cut):
        square = svgtext.path_data(text, "square")
        self.assertEqual(square.curves, 4, square.anchors)
        self.assertEqual(len(square.anchors), 8, square.anchors)
        for cx, cy in SQUARE_CORNERS:
            self.assertFalse(square.has_anchor_near((cx, cy)), (cx, cy, square.anchors))
            dx = cut if cx == 10 else -cut
            dy = cut if cy == 10 else -cut
            for cut_point in ((cx + dx, cy), (cx, cy + dy)):
                self.assertTrue(square.has_anchor_near(cut_point), (cut_point, square.anchors))

    def assert_only_changed(self, output, element_id):
        """Everything but the element with this id is the input byte for byte, and the element changed."""
        before, old, after = svgtext.element(self.original.decode(), element_id)
        out_before, new, out_after = svgtext.element(output.decode(), element_id)
        self.assertEqual(out_before, before)
        self.assertEqual(out_after, after)
        self.assertNotEqual(new, old)

    def test_lengths_in_each_unit(self):
        # One user unit of the fixture is 1 mm; each corner of the square is cut this far along both sides.
        cases = [
            ("2", "document", 2.0),
            ("2", "mm", 2.0),
            ("0.3", "cm", 3.0),
            ("0.1", "in", 2.54),
            ("6", "pt", 6 * 25.4 / 72),
            ("1", "pc", 12 * 25.4 / 72),
            ("10", "px", 10 * 25.4 / 96),
        ]
        for convex, units, cut in cases:
            with self.subTest(units=units):
                output = self.rounded(["--id=square", f"--convex={convex}", "--concave=1", f"--units={units}",
                                       "--ignore_above=180", "--keep_open=false", self.document])
                self.assert_square_rounded(output.decode(), cut)
                self.assert_only_changed(output, "square")

    def test_selection(self):
        base = ["--convex=3", "--concave=1", "--units=mm", "--ignore_above=170"]
        # A selected group is rounded wholly; the rest stays as written.
        output = self.rounded(["--id=group"] + base + [self.document]).decode()
        self.assert_only_changed(output.encode(), "group")
        self.assertEqual(svgtext.path_data(output, "inner").curves, 4)
        # Two selected objects: both rounded, the unselected triangle and circle as written.
        output = self.rounded(["--id=square", "--id=triangle"] + base + [self.document]).decode()
        self.assert_square_rounded(output, 3.0)
        self.assertEqual(svgtext.path_data(output, "triangle").curves, 3)
        self.assertEqual(svgtext.element(output, "group")[1], svgtext.element(self.original.decode(), "group")[1])
        self.assertEqual(svgtext.element(output, "dot")[1], svgtext.element(self.original.decode(), "dot")[1])
        # Nothing selected: every path is rounded.
        output = self.rounded(base + [self.document]).decode()
        for path_id in ("square", "triangle", "inner"):
            self.assertGreater(svgtext.path_data(output, path_id).curves, 0, path_id)
        self.assertEqual(svgtext.element(output, "dot")[1], svgtext.element(self.original.decode(), "dot")[1])

    def test_ignore_above(self):
        # The triangle's corners are 63.4, 63.4 and 53.1 degrees: a limit of 60 keeps the two wider ones.
        output = self.rounded(["--id=triangle", "--convex=2", "--units=mm", "--ignore_above=60",
                               self.document]).decode()
        triangle = svgtext.path_data(output, "triangle")
        self.assertEqual(triangle.curves, 1, triangle.anchors)
        self.assertTrue(triangle.has_anchor_near((60, 60)) and triangle.has_anchor_near((90, 60)))
        self.assertFalse(triangle.has_anchor_near((75, 90)))

    def test_nothing_to_round_gives_the_input_byte_for_byte(self):
        for args in (["--id=dot"], ["--ignore_above=0"], ["--convex=0", "--concave=0"]):
            with self.subTest(args=args):
                self.assertEqual(self.rounded(args + ["--units=mm", self.document]), self.original)

    def test_document_on_standard_input_and_any_file_name(self):
        args = ["--id=square", "--convex=2", "--units=mm"]
        expected = self.rounded(args + [self.document])
        self.assertEqual(self.rounded(args, stdin=self.original), expected)
        self.assertEqual(self.rounded(args + ["-"], stdin=self.original), expected)
        # A temporary copy whose name does not end in .svg is read by its content.
        odd_name = os.path.join(self.tmp, "ink_ext_XXXXXX.svgQ3ZT7K")
        shutil.copyfile(FIXTURE, odd_name)
        self.assertEqual(self.rounded(args + [odd_name]), expected)

    def test_keep_open(self):
        # A square whose last anchor lies on its first, without Z: closed and rounded there unless kept open.
        text = self.original.decode().replace("L 10,50 Z", "L 10,50 L 10,10")
        with open(self.document, "w") as f:
            f.write(text)
        closed = svgtext.path_data(self.rounded(["--id=square", "--convex=2", "--units=mm", self.document]).decode(),
                                   "square")
        self.assertFalse(closed.has_anchor_near((10, 10)), closed.anchors)
        kept = svgtext.path_data(self.rounded(["--id=square", "--convex=2", "--units=mm", "--keep_open=true",
                                               self.document]).decode(), "square")
        self.assertEqual(kept.closed, 0)
        self.assertTrue(kept.has_anchor_near((10, 10)), kept.anchors)
        self.assertFalse(kept.has_anchor_near((50, 10)), kept.anchors)

    def test_path_too_large_is_named_and_the_rest_rounded(self):
        # curvicraft refuses a path over the filter's anchor limit (status 3) but writes the document: the
        # extension hands it to Inkscape (status 0) and says which path was left as it was.
        zigzag = " ".join(f"L {i * 0.5},{(i % 2) * 3}" for i in range(1, 8200))
        text = self.original.decode().replace('<circle', f'<path id="zigzag" d="M 0,0 {zigzag}"/>\n  <circle')
        with open(self.document, "w") as f:
            f.write(text)
        result = run_script(["--convex=2", "--units=mm", self.document])
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assert_square_rounded(result.stdout.decode(), 2.0)
        self.assertEqual(svgtext.path_data(result.stdout.decode(), "zigzag").curves, 0)
        self.assertIn('"zigzag"', result.stderr.decode())

    def test_errors_leave_standard_output_empty(self):
        not_svg = os.path.join(self.tmp, "broken.svg")
        with open(not_svg, "w") as f:
            f.write("<svg xmlns='http://www.w3.org/2000/svg'><path d='M 0 0 L 1 1'</svg>")
        cases = [
            ("bad document", [not_svg], None, "broken.svg"),
            ("no such document", [os.path.join(self.tmp, "missing.svg")], None, "missing.svg"),
            ("bad units", ["--units=furlong", self.document], None, "--units"),
            ("negative length", ["--convex=-1", self.document], None, "--convex"),
            ("angle too wide", ["--ignore_above=200", self.document], None, "--ignore_above"),
            ("two documents", [self.document, self.document], None, "one document"),
            ("CURVICRAFT not a program", [self.document],
             dict(os.environ, CURVICRAFT=os.path.join(self.tmp, "nothing")), "CURVICRAFT"),
        ]
        for name, args, env, mentioned in cases:
            with self.subTest(name):
                result = run_script(args, env=env)
                self.assertNotEqual(result.returncode, 0)
                self.assertEqual(result.stdout, b"")
                self.assertIn(mentioned, result.stderr.decode())

    def test_finds_curvicraft_where_it_is_installed(self):
        # PREFIX/share/inkscape/extensions/curvicraft_round.py runs PREFIX/bin/curvicraft, also through a link
        # in Inkscape's own extension folder; without it (and not on PATH) it says how to fix that.
        prefix = os.path.join(self.tmp, "prefix")
        extensions = os.path.join(prefix, "share", "inkscape", "extensions")
        os.makedirs(extensions)
        os.makedirs(os.path.join(prefix, "bin"))
        installed = shutil.copy(SCRIPT, extensions)
        os.symlink(os.path.abspath(PROGRAM), os.path.join(prefix, "bin", "curvicraft"))
        linked_folder = os.path.join(self.tmp, "profile", "extensions")
        os.makedirs(linked_folder)
        linked = os.path.join(linked_folder, "curvicraft_round.py")
        os.symlink(installed, linked)
        stray = shutil.copy(SCRIPT, self.tmp)

        env = {k: v for k, v in os.environ.items() if k != "CURVICRAFT"}
        system = ("/usr/bin", "/bin")
        env["PATH"] = os.pathsep.join(p for p in system if not os.path.exists(os.path.join(p, "curvicraft")))
        expected = self.rounded(["--id=square", self.document])
        for script in (installed, linked):
            with self.subTest(script=script):
                result = run_script(["--id=square", self.document], env=env, script=script)
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                self.assertEqual(result.stdout, expected)
        result = run_script(["--id=square", self.document], env=env, script=stray)
        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(result.stdout, b"")
        self.assertIn("CURVICRAFT", result.stderr.decode())
        # On PATH.
        env["PATH"] = os.path.join(prefix, "bin") + os.pathsep + env["PATH"]
        result = run_script(["--id=square", self.document], env=env, script=stray)
        self.assertEqual(result.stdout, expected, result.stderr.decode())


if __name__ == "__main__":
    unittest.main()
