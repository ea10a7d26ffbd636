#!/bin/sh
# window_keeps_time.sh VELKARO PREFS: the window, stopped twice for 0.4 s (as a busy machine stalls
# it), still plays out its --max-time of 3 s: no sooner, and not much later than the stalls' time
# past the longest frame.
velkaro=$1
prefs=$2
rm -f "$prefs"
start=$(date +%s.%N)
"$velkaro" --max-time 3 --prefs "$prefs" &
pid=$!
for stall in 1 2; do
    sleep 0.8
    kill -STOP $pid 2>/dev/null
    sleep 0.4
    kill -CONT $pid 2>/dev/null
done
wait $pid
status=$?
end=$(date +%s.%N)
rm -f "$prefs"
awk -v s="$start" -v e="$end" -v status="$status" 'BEGIN {
    wall = e - s
    printf "status %d, %.2f s of wall-clock time for 3 s of game time\n", status, wall
    exit !(status == 0 && wall >= 3 && wall < 8)
}'
