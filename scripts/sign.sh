#!/usr/bin/env bash
# Signs files with Authenticode (SHA-256) in place: programs, libraries and
# Windows Installer packages.
#   sign.sh FILE...
# The certificate comes from the environment only, never from a command line
# or from the source tree:
#   PV_SIGN_PKCS12          the PKCS#12 file with the code-signing certificate and its key
#   PV_SIGN_PASSWORD_FILE   a file holding that file's password (read by osslsigncode itself)
#   PV_SIGN_URL             the product's web address shown with the signature
#   PV_SIGN_TIMESTAMP_URL   an RFC 3161 time-stamping server (optional, recommended for releases)
# Without PV_SIGN_PKCS12 the files stay unsigned and the script says so.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
description="Parvion Manager"

# sign.sh --stamp FILE: records the signing settings in FILE, rewritten only
# when they change, so that a build signs again when they do.
if [ "${1:-}" = "--stamp" ]; then
  settings="${PV_SIGN_PKCS12:-} $( [ -n "${PV_SIGN_PKCS12:-}" ] && stat -c %Y "$PV_SIGN_PKCS12" 2>/dev/null || true)
${PV_SIGN_PASSWORD_FILE:-} ${PV_SIGN_URL:-} ${PV_SIGN_TIMESTAMP_URL:-}"
  [ -f "$2" ] && [ "$(cat "$2")" = "$settings" ] || printf '%s\n' "$settings" > "$2"
  exit 0
fi

if [ -z "${PV_SIGN_PKCS12:-}" ]; then
  for f in "$@"; do echo "sign: no code-signing certificate given (PV_SIGN_PKCS12): $(basename "$f") is unsigned"; done
  exit 0
fi

fail() { echo "sign: $*" >&2; exit 1; }
command -v osslsigncode >/dev/null || fail "osslsigncode is not installed (scripts/setup.sh installs it)"
[ -n "${PV_SIGN_PASSWORD_FILE:-}" ] || fail "PV_SIGN_PASSWORD_FILE names no password file"
[ -n "${PV_SIGN_URL:-}" ] || fail "PV_SIGN_URL names no web address for the signature"
for secret in "$PV_SIGN_PKCS12" "$PV_SIGN_PASSWORD_FILE"; do
  [ -r "$secret" ] || fail "cannot read $secret"
  # A key or password below the sources would end up in a commit sooner or later.
  case "$(realpath "$secret")" in
    "$root"/build/*) ;;
    "$root"/*) fail "$secret lies in the source tree: keep signing keys outside it" ;;
  esac
done

timestamp=()
[ -n "${PV_SIGN_TIMESTAMP_URL:-}" ] && timestamp=(-ts "$PV_SIGN_TIMESTAMP_URL")

for f in "$@"; do
  signed="$f.signing"
  rm -f "$signed"
  if ! osslsigncode sign -pkcs12 "$PV_SIGN_PKCS12" -readpass "$PV_SIGN_PASSWORD_FILE" -h sha256 \
       -n "$description" -i "$PV_SIGN_URL" ${timestamp[@]+"${timestamp[@]}"} -in "$f" -out "$signed" >/dev/null; then
    rm -f "$signed"
    fail "signing $f failed"
  fi
  mv "$signed" "$f"
  echo "sign: $(basename "$f") signed${timestamp:+ and time-stamped}"
done
