# The member features beside the sign-in: the QR panel (the button at the view's bottom right
# clicked), the member privilege panel (the partner's member badge clicked), and the marquee
# at the view's top right scrolling the notice of a member's doubled win or cancelled loss at
# the end of the first hand. The room's member functions are open and certain (the server's
# room settings, written before the run), so that every hand's members have their notice; the
# own player plays by himself, on a clock four times faster than the real one.
# Saves rw-qr-panel.png, rw-member-panel.png and rw-marquee.png.
description="$top/scripts/screens/member-description.txt"
behaviour="[server]
daily_points = 1
qr_text = http://m.vinq.example/table/3
qr_site = http://127.0.0.1/"
autoplay=1
clock=scaled:4
mkdir -p "$run/server"
printf '[memberfunction]\r\nopenfunction=1\r\nDoubleopen=1\r\nDoublechance=100\r\nReduceopen=1\r\nReducechance=100\r\n' \
  >"$run/server/ViNqSvr.ini"

# shellcheck source=table-view.bash
source "$top/scripts/screens/table-view.bash"
qr_button() { echo $(($1 - 50)) $(($2 - 80)); }
# The partner's badge: 90 to the left of his name plate's anchor at the top's middle.
partner_badge() { echo $(($1 / 2 - 90)) 14; }
# The member panel's close button; the panel stands at (w / 2 - 200, 120) below the partner's
# seat (beside the own seat it would lie under the own turn's buttons).
member_close() { echo $(($1 / 2 - 200 + 122)) $((120 - 70)); }
# A click that shows nothing is made again once it had five seconds to show its TEXT.
click_until() {
  local at=$1 text=$2 before
  before=$(run_log 1001 | grep -cF -- "$text" || true)
  click_view_point 1001 "$at" || return 1
  for _ in $(seq 25); do
    if [ "$(run_log 1001 | grep -cF -- "$text" || true)" -gt "$before" ]; then return 0; fi
    sleep 0.2
  done
  return 1
}

scene() {
  until_true logged 1001 "deal over after"
  until_true click_until qr_button "QR panel shown"
  sleep 1
  shot rw-qr-panel
  click_view_point 1001 qr_button
  until_true click_until partner_badge "member panel shown beside view 2"
  sleep 1
  shot rw-member-panel
  until_true click_until member_close "member panel hidden"
  until_true logged 1001 "marquee scrolls the notice of user"
  # The notice comes in from the bar's right end, 3 pixels a step of 100 ms on the run's clock
  # (four times the real one): 1.3 s of real time later its first 150 pixels show.
  sleep 1
  shot rw-marquee
}
