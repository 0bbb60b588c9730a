# The daily sign-in of a member: the reward button shining at the view's top right, then
# clicked: the panel with the two days he signed in on before (the web service is told so) and
# the third claimable; its claim button clicked: the reward rising from the third day.
# Saves rw-signin-button.png, rw-signin-panel.png and rw-signin-reward.png.
description="$top/scripts/screens/member-description.txt"
behaviour="[server]
daily_points = 1"
export VINQ_RUN_WEB_BEHAVIOUR="$top/scripts/screens/signin-web.ini"

# shellcheck source=table-view.bash
source "$top/scripts/screens/table-view.bash"
reward_button() { echo $(($1 - 50)) 70; }
# The third day's claim button: the panel stands at (w / 2 + 40, h / 2), its third cell 45 to
# the left of it and 20 lower, the button 40 below the cell's centre.
third_claim() { echo $(($1 / 2 + 40 - 45)) $(($2 / 2 + 20 + 40)); }
# A click that did not open the panel is made again once it had five seconds to show it.
panel_open() {
  click_view_point 1001 reward_button || return 1
  for _ in $(seq 25); do
    if logged 1001 "sign-in panel shown"; then return 0; fi
    sleep 0.2
  done
  return 1
}

scene() {
  until_true logged 1001 "reward button shown with its shine"
  sleep 1
  shot rw-signin-button
  until_true panel_open
  logged 1001 "sign-in panel shown, the days' states 0 0 1 2 2"
  sleep 1
  shot rw-signin-panel
  click_view_point 1001 third_claim
  until_true logged 1001 "sign-in of day 3: 300 silver"
  sleep 0.2
  shot rw-signin-reward
}
