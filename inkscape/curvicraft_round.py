#!/usr/bin/env python3
"""Smart Rounding from Inkscape's Extensions menu.

Inkscape runs this script with --id=ID for each selected object, each parameter as --name=value and the
path of a temporary copy of the document last (or the document on standard input when no path is given).
The script hands the document to `curvicraft round` and writes the rounded document on standard output,
and nothing else there: messages go to standard error, and any failure exits non-zero with standard output
left empty, so Inkscape keeps the document as it was.
"""

import os
import shutil
import subprocess
import sys

TITLE = "Curvicraft Smart Rounding"
PROGRAM = "curvicraft"
PHYSICAL_UNITS = ("px", "pt", "pc", "mm", "cm", "in")
DOCUMENT_UNITS = "document"
EXIT_FAILED = 1
EXIT_USAGE = 2
EXIT_REFUSED_PATHS = 3  # curvicraft round: the document was written, some path was left as it was


class ExtensionError(Exception):
    """A failure reported to the user on standard error, with the exit status to end with."""

    def __init__(self, message, status=EXIT_FAILED):
        super().__init__(message)
        self.status = status


class Options:
    def __init__(self):
        self.convex = 5.0
        self.concave = 2.5
        self.units = DOCUMENT_UNITS
        self.ignore_above = 180.0
        self.keep_open = False
        self.ids = []
        self.document = None  # None: the document comes on standard input


def parse_number(name, text, low, high):
    # Inkscape writes numbers with a decimal point; a decimal comma from a hand-written call is taken too.
    try:
        value = float(text.strip().replace(",", "."))
    except ValueError:
        value = None
    if value is None or not (low <= value <= high):
        raise ExtensionError(f"{TITLE}: --{name} must be a number from {low:g} to {high:g} (got \"{text}\")",
                             EXIT_USAGE)
    return value


def parse_bool(name, text):
    value = text.strip().lower()
    if value in ("true", "1", "yes"):
        return True
    if value in ("false", "0", "no", ""):
        return False
    raise ExtensionError(f"{TITLE}: --{name} must be true or false (got \"{text}\")", EXIT_USAGE)


def parse_arguments(argv):
    """Reads Inkscape's command line. Options this extension does not have (Inkscape adds some, such as
    --selected-nodes) are ignored; the one argument that is not an option is the document."""
    options = Options()
    positional = []
    i = 0
    while i < len(argv):
        arg = argv[i]
        i += 1
        if arg == "--":
            positional.extend(argv[i:])
            break
        if not arg.startswith("--") or arg == "-":
            positional.append(arg)
            continue
        name, has_value, value = arg[2:].partition("=")
        name = name.replace("-", "_")
        if not has_value:
            if name == "keep_open":
                value = "true"
            elif name in ("id", "convex", "concave", "units", "ignore_above"):
                if i >= len(argv):
                    raise ExtensionError(f"{TITLE}: --{name} needs a value", EXIT_USAGE)
                value = argv[i]
                i += 1
        if name == "id":
            if value:
                options.ids.append(value)
        elif name == "convex":
            options.convex = parse_number(name, value, 0, 1e6)
        elif name == "concave":
            options.concave = parse_number(name, value, 0, 1e6)
        elif name == "ignore_above":
            options.ignore_above = parse_number("ignore_above", value, 0, 180)
        elif name == "units":
            if value not in PHYSICAL_UNITS and value != DOCUMENT_UNITS:
                raise ExtensionError(f"{TITLE}: --units must be {DOCUMENT_UNITS} or one of "
                                     f"{', '.join(PHYSICAL_UNITS)} (got \"{value}\")", EXIT_USAGE)
            options.units = value
        elif name == "keep_open":
            options.keep_open = parse_bool(name, value)
    if len(positional) > 1:
        raise ExtensionError(f"{TITLE}: one document at a time (got {len(positional)}: {' '.join(positional)})",
                             EXIT_USAGE)
    if positional and positional[0] != "-":
        options.document = positional[0]
    return options


def is_runnable(path):
    return os.path.isfile(path) and os.access(path, os.X_OK)


def find_curvicraft():
    """The program named by CURVICRAFT; else the one installed with this extension (the script lies in
    PREFIX/share/inkscape/extensions, the program in PREFIX/bin, also when the script was linked into
    Inkscape's own extension folder); else the one on PATH."""
    named = os.environ.get("CURVICRAFT")
    if named:
        found = named if is_runnable(named) else shutil.which(named)
        if not found:
            raise ExtensionError(f"{TITLE}: CURVICRAFT is set to \"{named}\", which is not a program that can be "
                                 f"run; set it to the path of the curvicraft program, or unset it")
        return found
    script = os.path.abspath(__file__)
    for place in dict.fromkeys((os.path.realpath(script), script)):
        candidate = os.path.normpath(os.path.join(os.path.dirname(place), "..", "..", "..", "bin", PROGRAM))
        if is_runnable(candidate):
            return candidate
    found = shutil.which(PROGRAM)
    if found:
        return found
    raise ExtensionError(f"{TITLE}: cannot find the curvicraft program. Install Curvicraft with the same prefix "
                         f"as this extension (PREFIX/bin/curvicraft beside PREFIX/share/inkscape/extensions), put "
                         f"curvicraft on PATH, or set the environment variable CURVICRAFT to its path")


def length_argument(value, units):
    text = repr(float(value))
    return text if units == DOCUMENT_UNITS else text + units


def round_command(program, options):
    command = [program, "round",
               "--convex", length_argument(options.convex, options.units),
               "--concave", length_argument(options.concave, options.units),
               "--ignore-above", repr(float(options.ignore_above))]
    if options.keep_open:
        command.append("--keep-open")
    for object_id in options.ids:
        command.append("--id=" + object_id)
    # A file whose name does not say it is an SVG document is read through standard input, where the
    # kind of document is told by its content.
    from_file = options.document is not None and options.document.lower().endswith(".svg")
    command += ["-o", "-", os.path.abspath(options.document) if from_file else "-"]
    return command, from_file


def run(argv):
    options = parse_arguments(argv)
    program = find_curvicraft()
    command, from_file = round_command(program, options)
    if from_file or options.document is None:
        document_input = None
        stdin = subprocess.DEVNULL if from_file else sys.stdin.buffer
    else:
        try:
            with open(options.document, "rb") as f:
                document_input = f.read()
        except OSError as e:
            raise ExtensionError(f"{TITLE}: {options.document}: cannot read the document ({e.strerror})")
        stdin = None
    try:
        if document_input is not None:
            result = subprocess.run(command, input=document_input, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        else:
            result = subprocess.run(command, stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    except OSError as e:
        raise ExtensionError(f"{TITLE}: cannot run {program} ({e.strerror}); set CURVICRAFT to the path of the "
                             f"curvicraft program")
    messages = result.stderr.decode("utf-8", "replace")
    if result.returncode not in (0, EXIT_REFUSED_PATHS):
        if result.returncode < 0:
            messages += f"{TITLE}: {program} ended by signal {-result.returncode}\n"
        raise ExtensionError(messages.rstrip("\n") or f"{TITLE}: {program} failed ({result.returncode})",
                             result.returncode if result.returncode > 0 else EXIT_FAILED)
    if not result.stdout:
        raise ExtensionError(f"{TITLE}: {program} wrote no document")
    sys.stdout.buffer.write(result.stdout)
    sys.stdout.buffer.flush()
    # Paths left unrounded are worth a word; Inkscape shows it and keeps the rounded document.
    if result.returncode == EXIT_REFUSED_PATHS and messages:
        sys.stderr.write(messages)
    return 0


def main():
    try:
        return run(sys.argv[1:])
    except ExtensionError as e:
        sys.stderr.write(str(e).rstrip("\n") + "\n")
        return e.status
    except KeyboardInterrupt:
        return EXIT_FAILED


if __name__ == "__main__":
    sys.exit(main())
