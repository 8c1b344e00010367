# Sourced by the scripts that need a user whom file modes bind: root ignores
# them. Sets as_user to the prefix that runs a command as "nobody" when root
# (through setpriv or runuser), empty for anyone else; as_user_found is 0 when
# root has neither.
as_user=()
as_user_found=1
if [ "$(id -u)" -eq 0 ]; then
  if command -v setpriv >/dev/null 2>&1; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  elif command -v runuser >/dev/null 2>&1; then
    as_user=(runuser -u nobody --)
  else
    as_user_found=0
  fi
fi
