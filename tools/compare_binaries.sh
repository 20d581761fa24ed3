#!/usr/bin/env bash
# Runs two pedscreen binaries on the same inputs and shows every difference
# in what they leave behind: outlier.out, console output, standard error and
# exit status.
#
#   tools/compare_binaries.sh OLD NEW [HOSTILE]
#
# Inputs: every kind of bench/generate_pedigree, every file of
# ../shared/testdata/pedigrees (when present), the whole-run fuzz corpus
# (answers and pedigree split as the harness splits them), and HOSTILE
# (default 3000) inputs made from those by seeded random damage. Each input
# runs in its own temporary directory with its answers on standard input.
# Standard error lines "At line N of file F" name a line of the program's
# source, which moves when code moves: they are compared with N masked.
# Prints one line per differing input and a summary; exits 1 on a difference.
set -euo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: $0 OLD NEW [HOSTILE]" >&2
  exit 64
fi
old=$(realpath "$1")
new=$(realpath "$2")
hostile=${3:-3000}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

build=$root/build-compare
echo "Building the pedigree generator in $build ..."
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPEDSCREEN_BENCH=ON \
      -DPEDSCREEN_TESTS=OFF -DPEDSCREEN_TOOLS=OFF >/dev/null
cmake --build "$build" -j2 --target generate_pedigree >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/inputs"
for kind in study one-family one-sibship flagged exotic stream; do
  "$build/bench/generate_pedigree" "$kind" > "$work/inputs/gen-$kind.ped"
done
real=$root/../shared/testdata/pedigrees
if [[ -d $real ]]; then
  for path in "$real"/*.ped; do cp "$path" "$work/inputs/real-$(basename "$path")"; done
else
  echo "Note: no real pedigrees at ../shared/testdata/pedigrees; skipped."
fi

python3 - "$old" "$new" "$hostile" "$work" "$root/fuzz/corpus/run_fuzz" <<'PY'
import os, random, re, subprocess, sys

old, new, hostile, work, corpus = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]

def split_fuzz_input(data):
    """The harness's split: answers up to a backslash and one more byte (a
    doubled backslash stands for one), then the pedigree file's bytes."""
    answers = bytearray()
    i = 0
    while i < len(data) and len(answers) < 256:
        c = data[i]
        i += 1
        if c == 0x5C and i < len(data):
            nxt = data[i]
            i += 1
            if nxt != 0x5C:
                break
        answers.append(c)
    return bytes(answers), data[i:]

cases = []  # (name, answers, pedigree bytes)
for name in sorted(os.listdir(os.path.join(work, "inputs"))):
    with open(os.path.join(work, "inputs", name), "rb") as f:
        ped = f.read()
    cases.append((name, b"ped\n-9\n\n", ped))
    cases.append((name + "+NO", b"ped\nNO\n\n", ped))
if os.path.isdir(corpus):
    for name in sorted(os.listdir(corpus)):
        with open(os.path.join(corpus, name), "rb") as f:
            answers, ped = split_fuzz_input(f.read())
        cases.append(("fuzz-" + name, answers, ped))

rng = random.Random(13)
tokens = [b" ", b"\n", b"\r\n", b"\t", b",", b"/", b"*", b"-", b"+", b".", b"e", b"2*",
          b"99999999999", b"-2147483648", b"2147483647", b"nan", b"inf", b"'", b"\"",
          b"\x00", b"1.5e38", b"0", b"1", b"2", b"-9"]
seeds = [c for c in cases if len(c[2]) < 200000]
for k in range(hostile):
    name, answers, ped = rng.choice(seeds)
    ped = bytearray(ped[: rng.randint(0, 4000)] if rng.random() < 0.5 else ped[:20000])
    for _ in range(rng.randint(1, 8)):
        at = rng.randint(0, len(ped))
        what = rng.random()
        if what < 0.4:
            ped[at:at] = rng.choice(tokens)
        elif what < 0.7 and ped:
            del ped[at:at + rng.randint(1, 5)]
        elif ped:
            ped[min(at, len(ped) - 1)] = rng.randint(0, 255)
    if rng.random() < 0.2:
        answers = rng.choice([b"ped\n", b"ped", b"", b"ped\n-9", b"ped\n1.5e\n", b"nofile\n-9\n\n",
                              b"ped\n-9\n", b"'ped'\n,\n\n", b"ped/\n2*\n\n"])
    cases.append(("hostile-%d-from-%s" % (k, name), answers, bytes(ped)))

position = re.compile(rb"^At line \d+ of file", re.M)

def run(binary, answers, ped, where):
    os.makedirs(where)
    with open(os.path.join(where, "ped"), "wb") as f:
        f.write(ped)
    try:
        done = subprocess.run([binary], input=answers, cwd=where, capture_output=True, timeout=60)
        status = done.returncode
        out, err = done.stdout, done.stderr
    except subprocess.TimeoutExpired:
        status, out, err = "timeout", b"", b""
    report = None
    path = os.path.join(where, "outlier.out")
    if os.path.exists(path):
        with open(path, "rb") as f:
            report = f.read()
    return {"status": status, "stdout": out, "stderr": position.sub(b"At line # of file", err),
            "outlier.out": report}

differ = 0
for n, (name, answers, ped) in enumerate(cases):
    a = run(old, answers, ped, os.path.join(work, "run", str(n), "old"))
    b = run(new, answers, ped, os.path.join(work, "run", str(n), "new"))
    what = [k for k in a if a[k] != b[k]]
    if what:
        differ += 1
        print("DIFFERS %-40s %s (status %s / %s)" % (name, ",".join(what), a["status"], b["status"]))
    subprocess.run(["rm", "-rf", os.path.join(work, "run", str(n))])
print("%d inputs, %d differ" % (len(cases), differ))
sys.exit(1 if differ else 0)
PY
