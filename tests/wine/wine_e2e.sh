#!/bin/bash
# The Windows build's programs under Wine on the X server of $DISPLAY, driven
# with real X input (xdotool), the clipboard read by xclip, screenshots by
# ImageMagick's import.
#   wine_e2e.sh BUILD SOURCE PREFIX RUNS CASE
# CASE: prefix (make the private Wine prefix), remove (end its server and
# delete it), platform_test, robot, pointer, plugin. Each case works in a
# fresh directory under RUNS, which keeps my_stdout.txt and the screenshots.
set -u
BUILD=$1 SOURCE=$2 PREFIX=$3 RUNS=$4 CASE=$5

export WINEPREFIX=$PREFIX
export WINEDLLOVERRIDES="mscoree,mshtml="  # Wine asks to install nothing
export WINEDEBUG=-all

PLATFORM_TEST=$BUILD/apps/platform_test/platform_test.exe
HATCH_EVENTS=$BUILD/hatch/tools/hatch_events.exe
TITLE="Hatch Opal Test Application"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local seconds=$1
    shift
    local end=$((SECONDS + seconds))
    until "$@"; do
        [ $SECONDS -ge $end ] && return 1
        sleep 0.1
    done
}

has_text() { grep -qF -- "$2" "$1" 2>/dev/null; }

# A fresh run directory with the given files copied in.
run_dir() {
    RUN=$RUNS/$CASE
    rm -rf "$RUN"
    mkdir -p "$RUN"
    for file in "$@"; do cp "$file" "$RUN/"; done
}

# Starts a program of the run directory; its window id in $WINDOW.
start() {
    local exe=$1 title=$2
    (cd "$RUN" && exec wine "$exe" >wine_out.txt 2>&1) &
    PID=$!
    WINDOW=""
    local end=$((SECONDS + 20))
    while [ -z "$WINDOW" ] && [ $SECONDS -lt $end ] && kill -0 $PID 2>/dev/null; do
        WINDOW=$(xdotool search --name "^$title\$" 2>/dev/null | head -n 1)
        [ -z "$WINDOW" ] && sleep 0.1
    done
    if [ -z "$WINDOW" ]; then
        fail "no window \"$title\""
        cat "$RUN/my_stdout.txt" "$RUN/wine_out.txt" 2>/dev/null | tail -20
        return 1
    fi
    pass "window \"$title\" ($(xdotool getwindowgeometry "$WINDOW" | tr -s ' \n' ' '))"
    # Without a window manager keys reach a window only once it has the focus.
    xdotool windowfocus --sync "$WINDOW" 2>/dev/null || xdotool windowfocus "$WINDOW"
}

# Waits for the program's end (at most $1 seconds); its exit code in $CODE.
wait_exit() {
    local end=$((SECONDS + $1))
    while kill -0 $PID 2>/dev/null && [ $SECONDS -lt $end ]; do sleep 0.1; done
    if kill -0 $PID 2>/dev/null; then
        kill $PID
        CODE=timeout
    else
        wait $PID
        CODE=$?
    fi
}

# Closes the window as a user does (Alt+F4) and expects the program to end with 0.
close_and_expect_exit() {
    xdotool key --clearmodifiers alt+F4
    wait_exit 60
    [ "$CODE" = 0 ] && pass "Alt+F4 ends the program with code 0" ||
        fail "after Alt+F4 the program's exit: $CODE"
}

# The lines of my_stdout.txt that start with $1.
lines() { grep -a "^$1" "$RUN/my_stdout.txt" | tr -d '\r'; }

# The number of pixels of colour $2 (e.g. "#FF0000") inside the geometry $3
# (WxH+X+Y) of the PNG $1.
pixels() {
    convert "$1" -crop "$3" +repage -fill black +opaque "$2" -fill white -opaque "$2" \
        -format "%[fx:int(mean*w*h+0.5)]" info:
}

# The pointer-space coordinate of an offset of $1 pixels in the 800-pixel-wide
# window, as a pattern for its printed form (zero may print as -0.00000).
coordinate() {
    [ "$1" = 0 ] && echo "-?0.00000" || awk -v d="$1" 'BEGIN { printf "%.5f", d / 800 * 2 }'
}

# The window's client area in root pixels, as the geometry WxH+X+Y: Wine
# draws the frame itself inside the X window, the client area is its 800x600
# bottom-centre part.
client_geometry() {
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    local border=$(((WIDTH - 800) / 2))
    echo "800x600+$((X + border))+$((Y + HEIGHT - 600 - border))"
}

case $CASE in
prefix)
    # A run that was stopped may have left its server behind.
    [ -d "$PREFIX" ] && wineserver -k 2>/dev/null
    rm -rf "$PREFIX"
    mkdir -p "$PREFIX" "$RUNS"
    # One server for the whole run, with the services it starts, all with their
    # output away from ctest: what a test started would hold that test's output
    # open, and ctest would wait for it as for the test. Each program then
    # starts in a fraction of a second.
    wineserver -p >/dev/null 2>&1
    wineboot -i >"$RUNS/wineboot.txt" 2>&1 || { cat "$RUNS/wineboot.txt"; exit 1; }
    # Unmanaged windows: no window manager needed, no stall at exit.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    exit 0
    ;;
remove)
    wineserver -k 2>/dev/null
    rm -rf "$PREFIX"
    exit 0
    ;;
esac


case $CASE in
platform_test)
    # Start-up reads the clipboard another client owns, then sets its own text.
    run_dir "$PLATFORM_TEST" "$BUILD/plugins/test_toggles/test_toggles.dll"
    # Wine's mirror of the X clipboard catches up with another client's new
    # selection in its own time (up to a few seconds, from a thread the first
    # clipboard call starts): a start that read nothing is tried again, after
    # the other client took the clipboard back from it.
    for attempt in 1 2 3 4; do
        printf 'text from another client' | xclip -quiet -selection clipboard -i 2>/dev/null &
        OWNER=$!
        wait_for 5 sh -c 'xclip -o -selection clipboard | grep -q "another client"'
        rm -f "$RUN/my_stdout.txt"
        start platform_test.exe "$TITLE" || exit 1
        wait_for 10 has_text "$RUN/my_stdout.txt" "3:Test Toggle B - 0" ||
            fail "the toggle settings were not listed"
        has_text "$RUN/my_stdout.txt" "reading out (null) form the clipboard" || break
        xdotool key --clearmodifiers alt+F4
        wait_exit 60
        kill $OWNER 2>/dev/null
        # The next attempt starts once this owner has let the clipboard go.
        wait $OWNER 2>/dev/null
        wait_for 20 sh -c '! xclip -o -selection clipboard 2>/dev/null | grep -q "another client"'
    done
    kill $OWNER 2>/dev/null
    has_text "$RUN/my_stdout.txt" "reading out text from another client form the clipboard" &&
        pass "start-up read the other client's clipboard text (start $attempt)" ||
        fail "clipboard line: $(grep -a 'reading out' "$RUN/my_stdout.txt")"
    clip=$(xclip -o -selection clipboard 2>/dev/null)
    [ "$clip" = "Hey Boy hey girl" ] && pass "xclip reads the program's clipboard text" ||
        fail "xclip reads \"$clip\""

    # The keys of the X11 end-to-end test, with the lines it expects.
    # Each key is sent once the program has printed the one before it.
    released=0
    for key in a F1 F2 "F3 F1"; do
        xdotool key $key
        released=$((released + $(echo $key | wc -w)))
        wait_for 30 sh -c "[ \$(grep -ac '^Button release' '$RUN/my_stdout.txt') -ge $released ]" ||
            fail "no release line for $key"
    done
    wait_for 30 has_text "$RUN/my_stdout.txt" "Test Toggle A is now 0"
    expected="Button press A
Button release A
Button press F1
Button release F1
Button press F2
Button release F2
Button press F3
Button release F3
Button press F1
Button release F1"
    [ "$(lines 'Button ')" = "$expected" ] && pass "key lines as on X11" ||
        fail "key lines: $(lines 'Button ' | tr '\n' '|')"
    toggles="Test toggles: Test Toggle A is now 1
Test toggles: Test Toggle B is now 1
Test toggles: Test Toggle A is now 0"
    [ "$(lines 'Test toggles: ')" = "$toggles" ] && pass "F1 and F2 flip the toggles" ||
        fail "toggle lines: $(lines 'Test toggles: ' | tr '\n' '|')"

    # The scene with the mouse at the client's centre: the four on-screen
    # buttons in their colours and the pointer's circle.
    client=$(client_geometry)
    IFS='x+' read -r _ _ cx cy <<<"$client"
    xdotool mousemove $((cx + 400)) $((cy + 300))
    # Shots until a frame with all four colours is on screen (or the patience is spent).
    scene_shown() {
        import -window root "$RUN/platform_test.png"
        convert "$RUN/platform_test.png" -crop "$client" +repage "$RUN/platform_test_client.png"
        for colour in "#FF0000" "#FFFF00" "#00FFFF" "#0000FF"; do
            [ "$(pixels "$RUN/platform_test_client.png" "$colour" 800x600+0+0)" -gt 200 ] || return 1
        done
    }
    wait_for 30 scene_shown
    for colour in "#FF0000" "#FFFF00" "#00FFFF" "#0000FF"; do
        n=$(pixels "$RUN/platform_test_client.png" "$colour" 800x600+0+0)
        [ "$n" -gt 200 ] && pass "$n pixels of $colour in the client area" ||
            fail "only $n pixels of $colour in the client area"
    done
    close_and_expect_exit
    ;;
robot)
    # The robot plug-in as a DLL plays its script through the function table.
    run_dir "$PLATFORM_TEST" "$BUILD/plugins/robot/robot.dll" \
        "$BUILD/plugins/test_toggles/test_toggles.dll"
    printf '%s\n' "wait 5" "type ab" "key F1" "move 0.3 0.2" "click" "wait 2" \
        "screenshot robot.png" "report robot.json" >"$RUN/robot_script.txt"
    start platform_test.exe "$TITLE" || exit 1
    wait_exit 30
    [ "$CODE" = 0 ] && pass "the robot ends the program with code 0" ||
        fail "exit code $CODE"
    for line in "Button press A" "Button release B" "Button press F1" \
        "Test toggles: Test Toggle A is now 1" "Robot: saved robot.png (800x600)"; do
        has_text "$RUN/my_stdout.txt" "$line" && pass "\"$line\"" || fail "no \"$line\""
    done
    [ -s "$RUN/robot.json" ] && pass "report written" || fail "no robot.json"
    if [ -s "$RUN/robot.png" ]; then
        n=$(pixels "$RUN/robot.png" "#FF0000" 800x600+0+0)
        [ "$n" -gt 200 ] && pass "the robot's screenshot shows the scene ($n red pixels)" ||
            fail "the robot's screenshot has $n red pixels"
    else
        fail "no robot.png"
    fi
    ;;
pointer)
    # Slot 0 follows the cursor through the pointer formula, with the title
    # bar's 12 pixels taken off; buttons come from the mouse messages.
    run_dir "$HATCH_EVENTS"
    start hatch_events.exe "Hatch Events" || exit 1
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    # The outer rectangle's centre is where the formula's 0 is.
    for spot in "0 0" "200 -100"; do
        read -r dx dy <<<"$spot"
        mx=$((X + WIDTH / 2 + dx)) my=$((Y + HEIGHT / 2 - dy + 12))
        # A line is printed for a change only: the cursor comes from elsewhere.
        xdotool mousemove $((mx + 30)) $((my + 30))
        # Seen there first, so the move back is a change that prints its line.
        away="pointer 0 \"mouse\" x $(coordinate $((dx + 30))) y $(coordinate $((dy - 30))) "
        wait_for 30 grep -aqE -- "$away" "$RUN/my_stdout.txt" || fail "no pointer line for $away"
        xdotool mousemove $mx $my
        want_x=$(coordinate $dx) want_y=$(coordinate $dy)
        pattern="pointer 0 \"mouse\" x $want_x y $want_y "
        if wait_for 30 grep -aqE -- "$pattern" "$RUN/my_stdout.txt"; then
            pass "cursor at ($mx, $my) is pointer ($want_x, $want_y)"
        else
            fail "no pointer line x $want_x y $want_y: $(grep -a 'pointer 0' "$RUN/my_stdout.txt" | tail -n 2 | tr '\n' '|')"
        fi
    done
    xdotool mousedown 1
    wait_for 5 sh -c "grep -aq 'pointer 0 \"mouse\" x 0.50000 y -0.25000 buttons 100' '$RUN/my_stdout.txt'" &&
        pass "the left button shows as held" || fail "no held left button in the pointer lines"
    xdotool mouseup 1
    # Released: a second line at that spot with no button (the first was the move's).
    wait_for 5 sh -c "[ \$(grep -ac 'pointer 0 \"mouse\" x 0.50000 y -0.25000 buttons 000' '$RUN/my_stdout.txt') -ge 2 ]" &&
        pass "the release shows" || fail "the left button's release is missing"
    xdotool key --clearmodifiers Return
    wait_for 5 has_text "$RUN/my_stdout.txt" "button press \"Return\" code 13" &&
        pass "Return arrives as code 13" || fail "no Return line"
    close_and_expect_exit
    has_text "$RUN/my_stdout.txt" "window closed after" && pass "the loop ended on close" ||
        fail "no \"window closed\" line"
    ;;
plugin)
    # A plug-in compiled here on its own, against the public headers only.
    run_dir "$PLATFORM_TEST"
    x86_64-w64-mingw32-gcc -std=c99 -Wall -Werror -shared -o "$RUN/listing.dll" \
        -I"$SOURCE/ambit/include" -I"$BUILD/include" "$SOURCE/tests/wine/listing_plugin.c" ||
        { fail "the separate plug-in does not build"; exit 1; }
    start platform_test.exe "$TITLE" || exit 1
    wait_for 10 has_text "$RUN/my_stdout.txt" "Hatch implementation supports Clipboard"
    has_text "$RUN/my_stdout.txt" "listing: 63 names" && pass "the plug-in sees 63 names" ||
        fail "$(grep -a 'listing: [0-9]* names' "$RUN/my_stdout.txt")"
    names=$(lines 'listing: ' | grep -v ' names$' | grep -c ' set$')
    # The table lists the main-callback setter twice, under the same name.
    twice=$(lines 'listing: ' | grep -v ' names$' | awk '{print $2}' | sort | uniq -d)
    distinct=$(lines 'listing: ' | grep -v ' names$' | awk '{print $2}' | sort -u | wc -l)
    [ "$names" = 63 ] && [ "$distinct" = 62 ] && [ "$twice" = hatch_plugin_callback_set_main ] &&
        pass "63 entries with functions, 62 names: hatch_plugin_callback_set_main twice" ||
        fail "$names entries with functions, $distinct names, twice: $twice"
    has_text "$RUN/my_stdout.txt" "listing.dll succeded." && pass "the host reports the load" ||
        fail "no load line for listing.dll"
    close_and_expect_exit
    ;;
*)
    echo "unknown case $CASE"
    exit 2
    ;;
esac

[ $failures -eq 0 ] || { echo "$failures failed (files in $RUN)"; exit 1; }
