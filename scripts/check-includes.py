#!/usr/bin/env python3
"""Checks every #include of the tree against the allowed arrows between its layers.

    scripts/check-includes.py [SOURCE_DIR]    lists each include that crosses a line;
                                              exit 1 when there is one
    scripts/check-includes.py --self-test     the rules on a small tree of cases

An include names a file by its path from the source folder ("music/rad.h") or, without
a folder, beside the including file ("port_log.h"); both are resolved to a path from
the source folder and judged by the layers of the two files. Test code shares through
tests/support/ alone: no suite, benchmark or fuzz target includes another suite's files
or compiles one from its CMakeLists.txt.
"""
import os
import re
import sys
import tempfile

INTRO = ("app/", "assets/", "vga/", "palette/", "effects/", "music/")
ENTRY_POINTS = ("app/intro.h",)
PC_API = ("pc/pc.h",)

# Layer of a file: the first prefix its path starts with.
LAYERS = [
    ("pc/pc.h", "pc"),
    ("pc/emu/", "emu"),
    ("pc/dos/", "dos"),
    ("host/main.cpp", "host-main"),
    ("host/sdl/", "host-sdl"),
    ("host/", "host"),
    ("web/", "web"),
    ("formats/", "formats"),
    ("tools/", "tools"),
    ("fuzz/", "fuzz"),
    ("tests/", "tests"),
    ("bench/", "bench"),
] + [(p, "intro") for p in INTRO]

# What each layer may include from the project, as path prefixes; a layer not listed
# may include anything. System headers are free, except in the intro.
ALLOWED = {
    "intro": INTRO + PC_API,
    "pc": (),
    "emu": ("pc/emu/", "formats/") + PC_API,
    "dos": ("pc/dos/",) + PC_API + ENTRY_POINTS,
    # The window's parts (host/sdl) use the rest of the host; the rest never uses them,
    # so the page, which shares host/core, carries nothing of SDL. --content compiles a
    # folder with the content compiler of formats/content; the tools are no host's.
    "host-main": ("host/", "pc/emu/", "formats/") + PC_API + ENTRY_POINTS,
    "host-sdl": ("host/", "pc/emu/", "formats/") + PC_API + ENTRY_POINTS,
    "host": ("host/core/", "host/record/", "host/term/", "pc/emu/", "formats/") + PC_API + ENTRY_POINTS,
    "web": ("web/", "host/core/", "pc/emu/", "formats/") + PC_API + ENTRY_POINTS,
    # The player owns the RAD format's numbers, the intro the content image's layout;
    # the file tools read them from those headers of constants.
    "formats": ("formats/", "music/rad_format.h", "assets/content_layout.h"),
    "tools": ("tools/", "formats/"),
    # Fuzz targets share the tests' support code, not the tests themselves.
    "fuzz": ("fuzz/", "tests/support/", "host/", "pc/", "formats/", "tools/") + INTRO,
}
# Test code shares through tests/support/ only: a suite's own files are its own.
SHARED_TESTS = "tests/support/"

# The intro is freestanding: of the standard headers only these.
INTRO_SYSTEM = ("cstdint", "cstddef")
# System headers a layer may not include: the machine owns no thread, lock or clock;
# SDL is the window's alone.
REFUSED_SYSTEM = {
    "emu": ("thread", "mutex", "condition_variable", "chrono", "atomic", "SDL"),
    "host": ("SDL",),
    "host-main": ("SDL",),
    "web": ("SDL",),
}

SOURCES = (".h", ".cpp", ".S", ".inc")
SKIP = {".git", "build", "node_modules"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
# A source named in a CMakeLists.txt by a path that leaves its folder or starts at the top.
CMAKE_SOURCE = re.compile(r'(\$\{CMAKE_SOURCE_DIR\}/|\$\{CMAKE_CURRENT_SOURCE_DIR\}/|(?<![\w./$}]))((?:\.\./)*[\w./-]+\.(?:cpp|h))')


def layer_of(path):
    for prefix, layer in LAYERS:
        if path == prefix or path.startswith(prefix):
            return layer
    return None


def suite_of(path):
    """tests/music/x.cpp -> tests/music/; outside tests/ no suite."""
    parts = path.split("/")
    return "/".join(parts[:2]) + "/" if parts[0] == "tests" and len(parts) > 2 else "\0"


def resolve(root, includer, name, quoted):
    """The included file's path from the source folder, or None for a system header."""
    if quoted:
        beside = os.path.normpath(os.path.join(os.path.dirname(includer), name))
        if not beside.startswith("..") and os.path.exists(os.path.join(root, beside)):
            return beside
    path = os.path.normpath(name)
    return path if layer_of(path) else None


def cmake_crossings(root, listfile):
    """Test code compiling another suite's file straight from its CMakeLists.txt."""
    here = os.path.dirname(listfile)
    with open(os.path.join(root, listfile), encoding="utf-8", errors="replace") as f:
        text = f.read()
    found = []
    for m in CMAKE_SOURCE.finditer(text):
        path = m.group(2) if m.group(1).startswith("${CMAKE_SOURCE_DIR}") else os.path.join(here, m.group(2))
        path = os.path.normpath(path)
        if path.startswith("tests/") and not path.startswith((suite_of(listfile + "/x"), SHARED_TESTS)):
            line = text.count("\n", 0, m.start()) + 1
            found.append(f"{listfile}:{line}: compiles another suite's {path}")
    return found


def crossings(root):
    found = []
    for top, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIP and not d.startswith("build"))
        for f in sorted(files):
            if f == "CMakeLists.txt":
                listfile = os.path.relpath(os.path.join(top, f), root)
                if listfile.startswith(("tests/", "fuzz/", "bench/")):
                    found += cmake_crossings(root, listfile)
                continue
            if not f.endswith(SOURCES):
                continue
            includer = os.path.relpath(os.path.join(top, f), root)
            layer = layer_of(includer)
            if layer is None:
                continue
            with open(os.path.join(root, includer), encoding="utf-8", errors="replace") as source:
                text = source.read()
            for m in INCLUDE.finditer(text):
                quoted, name = m.group(1) == '"', m.group(2)
                line = text.count("\n", 0, m.start()) + 1
                target = resolve(root, includer, name, quoted)
                if target is None:
                    if layer == "intro" and name not in INTRO_SYSTEM:
                        found.append(f"{includer}:{line}: the intro includes <{name}>")
                    refused = REFUSED_SYSTEM.get(layer, ())
                    if name in refused or name.split("/")[0].startswith("SDL") and "SDL" in refused:
                        found.append(f"{includer}:{line}: {layer} includes <{name}>")
                    continue
                allowed = ALLOWED.get(layer)
                if allowed is not None and not target.startswith(allowed):
                    found.append(f"{includer}:{line}: {layer} includes {target}")
                elif target.startswith("tests/") and not target.startswith((suite_of(includer), SHARED_TESTS)):
                    found.append(f"{includer}:{line}: {includer.split('/')[0]} includes another suite's {target}")
    return found


# (file, include line, allowed?)
CASES = [
    ("music/rad.cpp", '#include "music/opl.h"', True),
    ("music/rad.cpp", '#include "pc/pc.h"', True),
    ("music/rad.cpp", "#include <cstdint>", True),
    ("music/rad.cpp", "#include <vector>", False),
    ("music/rad.cpp", '#include "pc/emu/machine.h"', False),
    ("music/rad.cpp", '#include "../host/options.h"', False),
    ("pc/emu/ports.cpp", '#include "pc/emu/machine.h"', True),
    ("pc/emu/ports.cpp", '#include "formats/dac_colour.h"', True),
    ("pc/emu/ports.cpp", '#include "music/rad.h"', False),
    ("pc/pc.h", '#include "pc/emu/machine.h"', False),
    ("host/main.cpp", '#include "app/intro.h"', True),
    ("host/main.cpp", '#include "app/show.h"', False),
    ("host/main.cpp", '#include "tools/rad/rad_write.h"', False),
    ("host/main.cpp", '#include "host/sdl/window.h"', True),
    ("host/sdl/window.cpp", "#include <SDL.h>", True),
    ("host/sdl/window.cpp", '#include "host/core/run.h"', True),
    ("host/core/keymap.h", "#include <SDL_keyboard.h>", False),
    ("host/core/run.cpp", '#include "host/sdl/audio_out.h"', False),
    ("host/record/session.cpp", '#include "host/record/capture.h"', True),
    ("web/page_run.cpp", '#include "host/core/keymap.h"', True),
    ("web/page_run.cpp", '#include "host/sdl/sdl_keys.h"', False),
    ("web/page_run.cpp", '#include "host/record/session.h"', False),
    ("web/page_run.cpp", "#include <SDL.h>", False),
    ("pc/emu/clock.cpp", "#include <algorithm>", True),
    ("pc/emu/clock.cpp", "#include <mutex>", False),
    ("pc/emu/vga/vga.h", "#include <chrono>", False),
    ("pc/emu/machine_impl.h", "#include <atomic>", False),
    ("host/core/content_option.cpp", '#include "formats/content/content_compile.h"', True),
    ("host/core/content_option.cpp", '#include "tools/kit/pack.h"', False),
    ("formats/content/content_check.cpp", '#include "tools/common/tool_files.h"', False),
    ("tools/rad_tool.cpp", '#include "formats/rad_file.h"', True),
    ("tools/rad_tool.cpp", '#include "pc/emu/machine.h"', False),
    ("formats/png.cpp", '#include "host/core/options.h"', False),
    ("formats/rad_format.h", '#include "music/rad_format.h"', True),
    ("formats/rad_file.cpp", '#include "music/rad.h"', False),
    ("formats/content_image.h", '#include "assets/content_layout.h"', True),
    ("formats/content_image.cpp", '#include "assets/assets.h"', False),
    ("fuzz/fuzz_module.cpp", '#include "tests/support/intro_state.h"', True),
    ("fuzz/fuzz_module.cpp", '#include "tests/music/music_fixture.h"', False),
    ("tests/app/run_test.cpp", '#include "port_log.h"', True),
    ("tests/app/run_test.cpp", '#include "app/show.h"', True),
    ("tests/palette/fade_test.cpp", '#include "tests/support/port_log.h"', True),
    ("tests/palette/fade_test.cpp", '#include "tests/app/port_log.h"', False),
    ("tests/palette/fade_test.cpp", '#include "../app/port_log.h"', False),
    ("bench/lens_bench.cpp", '#include "tests/effects/effects_fixture.h"', False),
    ("tests/palette/CMakeLists.txt", "lunagrove_add_test(palette_tests fades_test.cpp)", True),
    ("tests/palette/CMakeLists.txt", "lunagrove_add_test(palette_tests ../app/fresh_process.cpp)", False),
    ("fuzz/CMakeLists.txt", "add_executable(f f.cpp ${CMAKE_SOURCE_DIR}/tests/music/reset.cpp)", False),
    ("fuzz/CMakeLists.txt", "add_executable(f f.cpp ${CMAKE_SOURCE_DIR}/tests/support/intro_state.cpp)", True),
]


def self_test():
    failures = 0
    for file, line, allowed in CASES:
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, os.path.dirname(file)), exist_ok=True)
            with open(os.path.join(root, file), "w") as f:
                f.write(line + "\n")
            os.makedirs(os.path.join(root, "tests/app"), exist_ok=True)
            open(os.path.join(root, "tests/app/port_log.h"), "w").close()
            verdict = not crossings(root)
        if verdict != allowed:
            print(f"{file}: {line}: {'refused' if allowed else 'let through'}")
            failures += 1
    print(f"{len(CASES) - failures} of {len(CASES)} cases as expected")
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    found = crossings(os.path.abspath(root))
    for f in found:
        print(f)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
