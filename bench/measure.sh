# What scripts/bench and bench/ad_images.sh measure a process with; sourced by both.
tick=$(getconf CLK_TCK)
now_us() { local t=${EPOCHREALTIME/[.,]/}; echo $((10#$t)); }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
status_of() { awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status"; }
# CPU share of process $1 over $2 seconds, in % of one core.
cpu_share() {
  local a b t0 t1
  a=$(cpu_ticks "$1"); t0=$(now_us)
  sleep "$2"
  b=$(cpu_ticks "$1"); t1=$(now_us)
  awk -v d=$((b - a)) -v hz="$tick" -v us=$((t1 - t0)) 'BEGIN { printf "%.1f", 100 * d / hz / (us / 1e6) }'
}
