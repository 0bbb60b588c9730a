# The recommendation of "积分跃龙门": the own player, whose score is below 30, plays by himself
# with the other three; at the end of the day's 6th hand the offer shows at the main window's
# lower right. Saves rw-props-recommend.png.
description="$top/scripts/screens/props-users.txt"
autoplay=1
clock=scaled:20

# The day starts with no hand played: the hands earlier runs of today counted are forgotten.
[ ! -f "$run/client0/vinq.ini" ] || sed -i '/^1001At[0-9]*=/d' "$run/client0/vinq.ini"

# The recommendation dialog (226x135, a top-level window of its own) shows.
offered() { tree 1001 | awk -F "\t" '$2 == 0 && substr($5, 1, 1) == "v" && $8 - $6 == 226 && $9 - $7 == 135 { found = 1 } END { exit !found }'; }
hands_ended() { [ "$(run_log 1001 | grep -c "result panel shown")" -ge "$1" ]; }

scene() {
  until_true hands_ended 6
  until_true offered
  shot rw-props-recommend
}
