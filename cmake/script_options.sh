# The command line the family's scripts answer alike, sourced by each:
#   SCRIPT_ROOT=<the source root> SCRIPT_NAME=... SCRIPT_USAGE="[build dir]" SCRIPT_ABOUT="..."
#   . "$SCRIPT_ROOT/cmake/script_options.sh"
#   script_options "$@"            # --help, --version, unknown options
#   script_arguments_max 2 "$@"    # too many arguments
# --help and --version print on standard output and end with 0; an unknown
# option or too many arguments print a usage line on standard error and end
# with 2, before anything is built or written.
script_usage() { echo "usage: $SCRIPT_NAME $SCRIPT_USAGE"; }

# --help and --version only: for scripts that hand other arguments on.
script_help_version() {
    for script_arg in "$@"; do
        case $script_arg in
            --help | -h)
                script_usage
                printf '%s\n' "$SCRIPT_ABOUT"
                exit 0
                ;;
            --version)
                echo "$SCRIPT_NAME (quiver family) $(sed -n 's/^project(quiver_family VERSION \([0-9.]*\).*/\1/p' \
                    "$SCRIPT_ROOT/CMakeLists.txt")"
                exit 0
                ;;
        esac
    done
}

script_options() {
    script_help_version "$@"
    for script_arg in "$@"; do
        case $script_arg in
            -?*)
                echo "$SCRIPT_NAME: unknown option $script_arg" >&2
                script_usage >&2
                exit 2
                ;;
        esac
    done
}

script_arguments_max() {
    script_max=$1
    shift
    if [ $# -gt "$script_max" ]; then
        echo "$SCRIPT_NAME: $# arguments, at most $script_max" >&2
        script_usage >&2
        exit 2
    fi
}
