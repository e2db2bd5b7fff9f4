# Shared by the tools/ scripts: the project root and the build configuration.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${DEZIMO_JOBS:-2}"
configure_and_build() {  # $1 build folder, rest: extra cmake options; $build_target: build only that
    local dir="$1"; shift
    cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs" ${build_target:+--target "$build_target"}
}
