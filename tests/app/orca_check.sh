#!/usr/bin/env bash
# A blind player's session, heard through a real screen reader: Xvfb, openbox, one D-Bus session
# with the accessibility bus, Orca and the program; speech-dispatcher's only voice writes each
# text it is given to a file, one a line, and orca_client.py drives every tool by keys alone and
# checks what was said at each step. Needs no sound device. Skipped (77) only where Orca cannot
# start (not installed, or no word from it).
set -u
exe=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdpyinfo xdotool openbox dbus-run-session dbus-send orca speech-dispatcher \
  /usr/libexec/at-spi-bus-launcher /usr/lib/speech-dispatcher-modules/sd_generic; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"; exit 77; }
done
work=$(mktemp -d /tmp/orca-check.XXXXXX)
[ -z "${ORCA_KEEP:-}" ] || echo "keeping $work"
trap 'kill $xvfb 2>/dev/null; wait 2>/dev/null; [ -n "${ORCA_KEEP:-}" ] || rm -rf "$work"' EXIT

# speech-dispatcher reads its settings from the session's config folder: one generic module whose
# command appends the text, without the markup Orca sends, to spoken.txt.
conf=$work/config/speech-dispatcher
mkdir -p "$conf/modules" "$work/data" "$work/runtime" "$work/speechd-log"
chmod 700 "$work/runtime"
cat >"$conf/speechd.conf" <<EOF
AddModule "record" "sd_generic" "record.conf"
DefaultModule record
LanguageDefaultModule "en" "record"
LogDir "$work/speechd-log"
LogLevel 2
AudioOutputMethod "libao"
Timeout 1
EOF
# libao, the one audio output that opens without a sound device: to nowhere.
echo default_driver=null >"$work/.libao"
cat >"$conf/modules/record.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\n' \'\$DATA\' >>$work/spoken.txt"
GenericCmdDependency "printf"
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "record"
EOF
# Orca's own settings: no echo of the keys typed, which would come between the texts checked.
mkdir -p "$work/data/orca"
cat >"$work/data/orca/user-settings.conf" <<'EOF'
{"general": {}, "pronunciations": {}, "keybindings": {},
 "profiles": {"default": {"profile": ["Default", "default"], "enableKeyEcho": false,
   "enableEchoByCharacter": false, "enableEchoByWord": false, "enableTutorialMessages": false}}}
EOF

Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(head -n 1 "$work/display")
for _ in $(seq 300); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
  XDG_RUNTIME_DIR=$work/runtime QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0 SPOKEN=$work/spoken.txt
export TAMBERLYN_SEED=${TAMBERLYN_SEED:-1}
unset QT_QPA_PLATFORM
cd "$work"
touch spoken.txt
dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >bus.log 2>&1 &
  bus=$!
  up=""
  for _ in $(seq 100); do
    dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 &&
      { up=1; break; }
    sleep 0.1
  done
  [ -n "$up" ] || { echo "SKIP: the accessibility bus did not start"; kill $bus 2>/dev/null; exit 77; }
  openbox >openbox.log 2>&1 &
  box=$!
  # Orca refuses to start beside any other of the same user on the machine (the desktop'"'"'s own,
  # another run of this test), which it looks for with pgrep: this one finds none, and runs
  # through python3, so that its process is not named "orca" and no other refuses for it.
  # ORCA_KEEP keeps its debug log too.
  mkdir -p alone && printf "#!/bin/sh\nexit 1\n" >alone/pgrep && chmod +x alone/pgrep
  debug=()
  [ -z "${ORCA_KEEP:-}" ] || debug=(--debug-file="$PWD/orca-debug.txt")
  PATH=$PWD/alone:$PATH /usr/bin/python3 "$(command -v orca)" "${debug[@]}" >orca.log 2>&1 &
  orca=$!
  # Orca says so once it is listening.
  # A loaded machine may take a while.
  for _ in $(seq 600); do grep -q "Screen reader on" spoken.txt && break; sleep 0.1; done
  grep -q "Screen reader on" spoken.txt || { echo "SKIP: Orca did not start ($PWD)"; tail -5 orca.log; kill $orca $box $bus; exit 77; }
  "$1" >app.log 2>&1 &
  app=$!
  python3 "$2"
  code=$?
  # Orca, told to stop, takes its time to say goodbye to no one.
  kill -9 $orca 2>/dev/null
  kill $app $box $bus 2>/dev/null
  wait 2>/dev/null
  exit $code' "$work" "$exe" "$here/orca_client.py"
code=$?
if [ $code -ne 0 ] && [ $code -ne 77 ]; then
  echo "--- program log"; tail -20 "$work/app.log"; echo "--- orca log"; tail -10 "$work/orca.log"
fi
exit $code
