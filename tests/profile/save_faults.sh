#!/usr/bin/env bash
# Saves a profile file with one system call made to fail, as a failing or full disk fails it,
# and checks that the save reports it and keeps the old file whenever the new one is not known
# to be on the disk; a save that has another way (no /proc to name the new copy by) succeeds.
#   save_faults.sh WRITER    WRITER is ini_kill_writer (its --once mode makes one save)
set -u
writer=$1
if ! strace -qq -o /dev/null true 2>/dev/null; then
  echo "strace cannot trace here: skipped"
  exit 77
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
old=$'[S]\r\nk=old\r\n'
new=$'[S]\r\nk=new\r\n'
failed=0
# call, error, what the file must hold afterwards, the exit code, and "file" where only the
# calls on the file itself fail (a read of the program's own libraries must not)
while read -r call error left want_rc only; do
  printf '%s' "$old" > "$dir/t.ini"
  chmod 0640 "$dir/t.ini"
  filter=(); [ "$only" = file ] && filter=(-P "$dir/t.ini")
  msg=$(strace -f -qq -o /dev/null "${filter[@]}" -e trace="$call" -e inject="$call":error="$error" \
          "$writer" --once "$dir/t.ini" S k new 2>&1)
  rc=$?
  want=$old; [ "$left" = new ] && want=$new
  got=$(cat "$dir/t.ini"; printf x); got=${got%x}
  leftover=$(ls -A "$dir" | grep -v '^t.ini$' || true)
  if [ $rc -ne "$want_rc" ] || [ "$got" != "$want" ] || { [ "$want_rc" = 1 ] && [ -z "$msg" ]; } ||
     [ -n "$leftover" ]; then
    echo "FAIL: $call=$error: exit $rc, message '$msg', file '$got', left over '$leftover'"
    failed=1
  else
    echo "ok: $call=$error: $msg"
  fi
done <<'CASES'
fdatasync EIO old 1
fdatasync ENOSPC old 1
fchmod EPERM old 1
fsync EIO new 1
pread64 EIO old 1 file
linkat ENOENT new 0
CASES

# A rewrite in place (the folder takes no new file) whose journal cannot be removed afterwards:
# the save stands, and the journal left behind is never put over a later version of the file.
mkdir "$dir/ro"
printf '%s' "$old" > "$dir/ro/t.ini"
chmod 0555 "$dir/ro"
export XDG_DATA_HOME=$dir/data
msg=$(strace -f -qq -o /dev/null -e trace=unlink,unlinkat -e inject=unlink,unlinkat:error=EIO \
        "$writer" --once "$dir/ro/t.ini" S k new 2>&1)
rc=$?
got=$(cat "$dir/ro/t.ini"; printf x); got=${got%x}
edit=$'[S]\r\nk=edited in place\r\n'
printf '%s' "$edit" > "$dir/ro/t.ini"
"$writer" --read "$dir/ro/t.ini"
after=$(cat "$dir/ro/t.ini"; printf x); after=${after%x}
if [ $rc -ne 0 ] || [ "$got" != "$new" ] || [ "$after" != "$edit" ]; then
  echo "FAIL: unlinkat=EIO in place: exit $rc, message '$msg', file '$got', after an edit and a read '$after'"
  failed=1
else
  echo "ok: unlinkat=EIO in place: saved, and a later edit stays"
fi
chmod 0755 "$dir/ro"
exit $failed
