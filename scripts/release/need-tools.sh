# need_tools CHECK TOOL...: ends the check as failed when a tool it uses is missing, so
# that a check never passes without having looked. Sourced by the checks.
need_tools() {
  local check=$1 tool missing=()
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "$check: FAIL: missing ${missing[*]}; bash scripts/testing/install-deps.sh installs what the checks use" >&2
  exit 1
}
