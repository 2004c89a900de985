"""Small readers of SVG text for the extension's tests: path data to anchors, and an element's exact text."""

import re

_TOKEN = re.compile(r"[MmLlHhVvCcSsQqTtZz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
_ARITY = {"M": 2, "L": 2, "H": 1, "V": 1, "C": 6, "S": 4, "Q": 4, "T": 2, "Z": 0}


class PathData:
    """The anchors of path data (each segment's end point, the closing segment's end not repeated) and how
    many of its segments are curves."""

    def __init__(self, d):
        self.anchors = []
        self.curves = 0
        self.subpaths = 0
        self.closed = 0
        self._subpath_len = 0
        tokens = _TOKEN.findall(d)
        if "".join(tokens).replace(" ", "") == "":
            raise ValueError(f"no path data: {d!r}")
        x = y = sx = sy = 0.0
        command = None
        i = 0
        while i < len(tokens):
            if tokens[i].isalpha():
                command = tokens[i]
                i += 1
                if command in "Zz":
                    x, y = sx, sy
                    self.closed += 1
                    if self.anchors and self.anchors[-1] == (sx, sy) and self._subpath_len > 1:
                        self.anchors.pop()
                    continue
            if command is None:
                raise ValueError(f"path data starts with a number: {d!r}")
            upper = command.upper()
            n = _ARITY[upper]
            args = [float(t) for t in tokens[i:i + n]]
            if len(args) != n:
                raise ValueError(f"path data cut short: {d!r}")
            i += n
            relative = command.islower()
            if upper == "H":
                x = args[0] + (x if relative else 0)
            elif upper == "V":
                y = args[0] + (y if relative else 0)
            else:
                x, y = args[-2] + (x if relative else 0), args[-1] + (y if relative else 0)
            if upper in "CSQT":
                self.curves += 1
            if upper == "M":
                sx, sy = x, y
                self.subpaths += 1
                self._subpath_len = 0
                command = "l" if relative else "L"  # further pairs are lines
            self.anchors.append((x, y))
            self._subpath_len += 1

    def has_anchor_near(self, point, tolerance=1e-3):
        return any(abs(a[0] - point[0]) <= tolerance and abs(a[1] - point[1]) <= tolerance for a in self.anchors)


def element(text, element_id):
    """(before, element, after): the text of the element with this id, split out exactly as written."""
    start = re.search(r'<(\w+)\b[^>]*\bid="' + re.escape(element_id) + r'"[^>]*?(/?)>', text)
    if not start:
        raise KeyError(f"no element with id {element_id!r}")
    end = start.end()
    if not start.group(2):
        close = "</" + start.group(1) + ">"
        end = text.index(close, end) + len(close)
    return text[:start.start()], text[start.start():end], text[end:]


def path_data(text, element_id):
    _, tag, _ = element(text, element_id)
    d = re.search(r'\bd="([^"]*)"', tag)
    if not d:
        raise KeyError(f"element {element_id!r} has no path data")
    return PathData(d.group(1))
