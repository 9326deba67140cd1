# Sourced by the tools: the number of compile and test jobs, $VORN_JOBS or one per processor.
jobs=${VORN_JOBS:-$(nproc)}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "tools/$(basename "$0"): VORN_JOBS must be a whole number of jobs, 1 or more: \"$jobs\"" >&2
  exit 2
fi
