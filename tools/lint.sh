#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy (every finding an error) on the C++ files that
# changed against a base: the given revision, else origin/main when it exists, else HEAD~1.
# Uncommitted and new files count as changed; a changed header brings in the sources that
# include it. `tools/lint.sh --all` checks every source of the build instead.
#
# Uses the compile commands of the normal build folder `build` (configured when missing), less
# the options only GCC knows; the generated headers are brought up to date first, and generated
# sources are never checked.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build="$root/build"
cd "$root"

all=false
base="${1:-}"
if [ "$base" = --all ]; then
    all=true
fi

if [ ! -f "$build/compile_commands.json" ]; then
    cmake -S "$root" -B "$build" -G Ninja >/dev/null
fi
# The text ids header and Qt's generated moc files are included by sources under check.
cmake --build "$build" -j "$jobs" --target dezimo_texts \
    $(ninja -C "$build" -t targets all | sed -n 's/^\([A-Za-z0-9_]*_autogen\): phony$/\1/p') >/dev/null

# The build's compile commands for clang: without the options only GCC knows. Every source
# the build compiles is listed, generated ones (below the build folder) left out.
database="$build/lint"
mkdir -p "$database"
mapfile -t sources < <(python3 -c '
import json, shlex, sys
build, root, out = sys.argv[1:]
gcc_only = ("-fvect-cost-model=",)
entries = json.load(open(build + "/compile_commands.json"))
for entry in entries:
    words = shlex.split(entry["command"])
    entry["command"] = shlex.join(w for w in words if not w.startswith(gcc_only))
    path = entry["file"]
    if path.startswith(root + "/") and not path.startswith(build + "/"):
        print(path)
json.dump(entries, open(out + "/compile_commands.json", "w"), indent=1)
' "$build" "$root" "$database" | sort -u)

if $all; then
    files=("${sources[@]}")
else
    if [ -z "$base" ]; then
        base=HEAD~1
        git rev-parse --verify -q origin/main >/dev/null && base=origin/main
    fi
    # A checkout without that history (a shallow clone) has nothing to compare against.
    if ! fork="$(git merge-base "$base" HEAD 2>/dev/null)"; then
        echo "lint: no revision '$base' to compare against; nothing checked (tools/lint.sh --all checks everything)" >&2
        exit 0
    fi
    mapfile -t changed < <({
        git diff --name-only --diff-filter=d "$fork" -- '*.cpp' '*.h'
        git ls-files --others --exclude-standard -- '*.cpp' '*.h'
    } | sort -u)
    wanted=()
    for file in "${changed[@]}"; do
        case "$file" in
            *.cpp) wanted+=("$root/$file") ;;
            *.h)  # the sources that include the header, by its file name
                name="$(basename "$file")"
                mapfile -t includers < <(grep -lE "#include \"([^\"]*/)?${name//./\\.}\"" "${sources[@]}" || true)
                wanted+=("${includers[@]}")
                ;;
        esac
    done
    # Only files the build compiles (a deleted or excluded source has no compile command).
    mapfile -t files < <(comm -12 <(printf '%s\n' "${sources[@]}") <(printf '%s\n' "${wanted[@]}" | sort -u))
fi

if [ ${#files[@]} -eq 0 ] || [ -z "${files[0]}" ]; then
    echo "lint: no changed C++ sources" >&2
    exit 0
fi
echo "lint: clang-tidy on ${#files[@]} files" >&2
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -n 1 clang-tidy -p "$database" --quiet >"$log" 2>&1 || status=$?
# clang-tidy's count of the compiler warnings it left out is no finding.
grep -vE '^[0-9]+ (warning|error)s? (and [0-9]+ (warning|error)s? )?generated\.$' "$log" >&2 || true
if [ "$status" -ne 0 ]; then
    echo "lint: clang-tidy found problems (see above)" >&2
    exit 1
fi
