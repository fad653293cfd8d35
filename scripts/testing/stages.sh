# Stages of a long run: each one timed and its result kept, so that the run ends with a
# table of what took how long and what failed, background stages included. Sourced.
#   stage NAME CMD...   runs CMD as the stage NAME; its status is CMD's
#   stage_summary       prints the table
stage_log=$(mktemp /tmp/quorvint-stages.XXXXXX)
stage_origin=$(date +%s)

stage() {
  local name=$1 start rc=0
  shift
  start=$(date +%s)
  "$@" || rc=$?
  printf '%s\t%s\t%s\t%s\n' "$name" "$((start - stage_origin))" "$(($(date +%s) - start))" "$rc" >>"$stage_log"
  return $rc
}

stage_summary() {
  local name from took rc
  echo "== stages (from the run's start, minutes:seconds)"
  sort -s -t $'\t' -k2,2n "$stage_log" | while IFS=$'\t' read -r name from took rc; do
    printf '  %-44s at %3d:%02d  took %3d:%02d  %s\n' "$name" $((from / 60)) $((from % 60)) \
      $((took / 60)) $((took % 60)) "$([ "$rc" = 0 ] && echo ok || echo "FAILED ($rc)")"
  done
  local total=$(($(date +%s) - stage_origin))
  printf '  %-44s           took %3d:%02d\n' "whole run" $((total / 60)) $((total % 60))
  rm -f "$stage_log"
}
