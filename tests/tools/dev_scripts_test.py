#!/usr/bin/env python3
"""The developer's scripts as a newcomer runs them: tools/test and tools/bench
in a copy of their own at a path with a blank and a letter beyond ASCII, with
the steps they start (tools/deps, cmake, ctest, the benchmark programs) played
by small scripts, and tools/test's refusal of options it cannot take."""
import json
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import textwrap
import unittest

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
# Paths hold bytes: in a locale whose character set is not UTF-8, a name is
# read and written as the bytes it has on disk.
PATH_TEXT = {"encoding": sys.getfilesystemencoding(), "errors": sys.getfilesystemencodeerrors()}


def on_disk(name):
    """The name, as its UTF-8 bytes on disk, whatever the locale."""
    return os.fsdecode(name.encode("utf-8"))


def write_script(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", **PATH_TEXT) as f:
        f.write("#!/usr/bin/env bash\n" + textwrap.dedent(text))
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)


class ScriptTree(unittest.TestCase):
    """A copy of one script in <own folder>/my work/kälv, with its own TMPDIR."""

    def setUp(self):
        self.own = tempfile.mkdtemp(prefix="kalv-dev-scripts-")
        self.addCleanup(shutil.rmtree, self.own)
        self.root = os.path.join(self.own, "my work", on_disk("kälv"))
        self.tmp = os.path.join(self.own, on_disk("temp folder ä"))
        self.stubs = os.path.join(self.own, "stubs")
        os.makedirs(self.tmp)
        write_script(os.path.join(self.root, "tools", "deps"), "exit 0\n")

    def copy(self, script):
        target = os.path.join(self.root, script)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(os.path.join(SOURCE, script), target)

    def run_script(self, *args, env=None):
        environment = dict(os.environ, TMPDIR=self.tmp,
                           PATH=self.stubs + os.pathsep + os.environ["PATH"])
        environment.pop("XDG_CONFIG_HOME_FOR_TESTS", None)
        environment.update(env or {})
        return subprocess.run([os.path.join(self.root, *args[0].split("/")), *args[1:]],
                              cwd=self.own, env=environment, capture_output=True, text=True,
                              errors="replace", timeout=120)


class TestOptions(unittest.TestCase):
    def test_an_option_it_cannot_take_is_named_on_the_first_line(self):
        cases = [
            (["--jobs", "0"], "tools/test: --jobs needs a whole number of at least 1, not '0'"),
            (["--jobs", "abc"], "tools/test: --jobs needs a whole number of at least 1, not 'abc'"),
            (["--jobs", "-3"], "tools/test: --jobs needs a whole number of at least 1, not '-3'"),
            (["--jobs"], "tools/test: --jobs needs a whole number of at least 1"),
            (["--only"], "tools/test: --only needs a stage: format layers release sanitize fuzz bench"),
            (["--only", "nosuch"], "tools/test: no stage 'nosuch'"),
            (["--fast"], "tools/test: no option '--fast'"),
        ]
        for args, first_line in cases:
            result = subprocess.run([os.path.join(SOURCE, "tools", "test"), *args],
                                    capture_output=True, text=True, errors="replace", timeout=60)
            self.assertEqual(result.returncode, 2, args)
            lines = result.stderr.splitlines()
            self.assertEqual(lines[0], first_line, args)
            self.assertIn("--only STAGE", result.stderr, args)  # the usage follows


class TestTemporaryFolder(ScriptTree):
    """The tests' settings folder that tools/test makes is gone when the run
    ends, however it ends."""

    def setUp(self):
        super().setUp()
        self.copy("tools/test")
        self.seen = os.path.join(self.own, "seen")
        # The layer check notes the settings folder, then ends as told.
        write_script(os.path.join(self.root, "tools", "check-layers"), f"""\
            printf '%s' "$XDG_CONFIG_HOME" >'{self.seen}'
            [ -d "$XDG_CONFIG_HOME" ] || exit 9
            case $END in
              fail) exit 1 ;;
              term) kill -TERM $PPID ;;
              int) kill -INT $PPID ;;
            esac
            """)

    def test_the_folder_is_removed_however_the_run_ends(self):
        for end, code in [("pass", 0), ("fail", 1), ("term", 143), ("int", 130)]:
            result = self.run_script("tools/test", "--only", "layers", env={"END": end})
            self.assertEqual(result.returncode, code, (end, result.stderr))
            with open(self.seen, **PATH_TEXT) as f:
                folder = f.read()
            self.assertTrue(folder.startswith(self.tmp + os.sep), (end, folder))
            self.assertFalse(os.path.exists(folder), end)
            self.assertEqual(os.listdir(self.tmp), [], end)

    def test_a_folder_given_for_the_tests_is_kept(self):
        given = os.path.join(self.own, "given")
        os.mkdir(given)
        result = self.run_script("tools/test", "--only", "layers",
                                 env={"END": "pass", "XDG_CONFIG_HOME_FOR_TESTS": given})
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(os.path.isdir(given))


class TestSanitizerOptions(ScriptTree):
    """The sanitize stage from a path with a blank: the sanitizer runtime
    itself reads the options that tools/test gives (a leaking program, built
    with AddressSanitizer, passes only when the suppressions file is read)."""

    def test_the_sanitizers_read_the_suppressions_from_a_path_with_a_blank(self):
        clang = shutil.which("clang")
        if not clang:
            self.fail("clang is not installed; tools/deps installs it")
        self.copy("tools/test")
        probe = os.path.join(self.own, "asan-probe")
        source = probe + ".c"
        with open(source, "w", **PATH_TEXT) as f:
            f.write("#include <stdlib.h>\n"
                    "void* volatile kept;\n"
                    "int main(void) { kept = malloc(7); kept = 0; return 0; }\n")
        subprocess.run([clang, "-fsanitize=address", "-g", "-O0", source, "-o", probe],
                       check=True, timeout=120)
        with open(os.path.join(self.root, "tools", "lsan.supp"), "w", **PATH_TEXT) as f:
            f.write("leak:asan-probe\n")
        write_script(os.path.join(self.stubs, "cmake"), "exit 0\n")
        write_script(os.path.join(self.stubs, "ctest"), f"exec '{probe}'\n")
        result = self.run_script("tools/test", "--only", "sanitize")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        # Without the suppressions the probe's leak fails it: the file was read.
        write_script(os.path.join(self.root, "tools", "lsan.supp"), "")
        result = self.run_script("tools/test", "--only", "sanitize")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("LeakSanitizer: detected memory leaks", result.stderr)


class TestBenchmarkFailures(ScriptTree):
    """tools/bench fails when a benchmark program exits non-zero or reports
    an error, whatever its name, and passes on any figures."""

    def setUp(self):
        super().setUp()
        self.copy("tools/bench")
        write_script(os.path.join(self.stubs, "cmake"), "exit 0\n")
        self.bin = os.path.join(self.root, "build", "bench", "bin")
        os.makedirs(self.bin)

    def program(self, name, runs, code=0):
        """A benchmark program that writes the runs as its JSON results."""
        results = json.dumps({"context": {}, "benchmarks": runs})
        write_script(os.path.join(self.bin, name), f"""\
            for arg; do
              case $arg in --benchmark_out=*) printf '%s' '{results}' >"${{arg#*=}}" ;; esac
            done
            exit {code}
            """)

    def test_a_benchmark_that_could_not_do_its_work_fails_the_run(self):
        figures = {"name": "BM_Fine", "real_time": 1e9, "x_idle": 1e6}
        self.program("fine_bench", [figures])
        self.program("new_page_bench", [figures, {"name": "BM_Polling", "error_occurred": True,
                                                  "error_message": "no link to the device"}])
        self.program("crashing_bench", [], code=3)
        result = self.run_script("tools/bench", env={"KALV_BENCH_LIVE_SECONDS": "0"})
        self.assertEqual(result.returncode, 1, result.stderr)
        lines = result.stderr.splitlines()
        self.assertIn("tools/bench: 2 benchmark(s) could not do their work:", lines)
        self.assertIn("  new_page_bench: BM_Polling: no link to the device", lines)
        self.assertIn("  crashing_bench exited with status 3", lines)
        self.assertEqual(os.listdir(self.tmp), [])

    def test_figures_alone_never_fail_the_run(self):
        self.program("fine_bench", [{"name": "BM_Fine", "real_time": 1e12}])
        write_script(os.path.join(self.bin, "filtered_out_bench"), """\
            for arg; do
              case $arg in --benchmark_out=*) : >"${arg#*=}" ;; esac
            done
            """)  # a filter that matches none of its benchmarks
        result = self.run_script("tools/bench", "--benchmark_filter=Fine",
                                 env={"KALV_BENCH_LIVE_SECONDS": "0"})
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
