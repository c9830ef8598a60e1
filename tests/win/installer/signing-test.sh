#!/usr/bin/env bash
# A signed build, made as a release is made: a throwaway certificate authority
# and code-signing certificate (openssl), the package built with them in the
# environment (packaging/build-msi.sh signs the program and library before it
# packs them, then the package) and time-stamped by a local RFC 3161 server,
# verified against that authority, and installed with Wine's Windows
# Installer in a prefix of its own.
#   signing-test.sh WORK_DIR WINE_RUN VERSION PRODUCT_CODE UPGRADE_CODE WXS ICON MANAGER_EXE FILEMGR_DLL [POLICY_DIR]
# (build-msi.sh's arguments after its output)
set -uo pipefail
work=$1 wine_run=$2
shift 2
root=$(cd "$(dirname "$0")/../../.." && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The test runner's own prefix copy when it gives one, else one of our own.
prefix="${PV_WINEPREFIX:-$work/wineprefix}"
timestamp_pid=
stop_servers() {
  WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
  [ -z "$timestamp_pid" ] || kill "$timestamp_pid" 2>/dev/null || true
}
stop_servers
rm -rf "$work" "$prefix.lock"
mkdir -p "$work/keys"
trap stop_servers EXIT
keys="$work/keys"

# The authority, and a code-signing certificate it issued, in a PKCS#12 file
# whose password sits in a file of its own.
cat > "$keys/leaf.cnf" <<'EOF'
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=codeSigning
EOF
# And a time-stamping authority for the RFC 3161 server.
cat > "$keys/tsa.ext" <<'EOF'
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=critical,timeStamping
EOF
cat > "$keys/tsa.cnf" <<'EOF'
[tsa]
default_tsa = tsa_config
[tsa_config]
serial = ./tsaserial
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha1
accuracy = secs:1
ess_cert_id_chain = no
ess_cert_id_alg = sha256
EOF
echo 01 > "$keys/tsaserial"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$keys/ca.key" -out "$keys/ca.pem" -days 2 \
  -subj "/CN=Parvion Test Authority" -addext basicConstraints=critical,CA:TRUE \
  -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null &&
openssl req -newkey rsa:2048 -nodes -keyout "$keys/leaf.key" -out "$keys/leaf.csr" -subj "/CN=Oravel Test Signing" \
  2>/dev/null &&
openssl x509 -req -in "$keys/leaf.csr" -CA "$keys/ca.pem" -CAkey "$keys/ca.key" -CAcreateserial \
  -out "$keys/leaf.pem" -days 2 -extfile "$keys/leaf.cnf" 2>/dev/null &&
printf 'pass phrase with blanks' > "$keys/password" &&
openssl pkcs12 -export -inkey "$keys/leaf.key" -in "$keys/leaf.pem" -certfile "$keys/ca.pem" \
  -out "$keys/signing.p12" -passout "file:$keys/password" &&
openssl req -newkey rsa:2048 -nodes -keyout "$keys/tsa.key" -out "$keys/tsa.csr" -subj "/CN=Parvion Test Time" \
  2>/dev/null &&
openssl x509 -req -in "$keys/tsa.csr" -CA "$keys/ca.pem" -CAkey "$keys/ca.key" -CAcreateserial \
  -out "$keys/tsa.pem" -days 2 -extfile "$keys/tsa.ext" 2>/dev/null || { echo "FAIL: cannot make the test certificates"; exit 1; }

python3 "$(dirname "$0")/timestamp-server.py" "$keys" >"$work/timestamp.port" &
timestamp_pid=$!
for _ in $(seq 50); do [ -s "$work/timestamp.port" ] && break; sleep 0.1; done
[ -s "$work/timestamp.port" ] || { echo "FAIL: the time-stamping server did not start"; exit 1; }

export PV_SIGN_PKCS12="$keys/signing.p12" PV_SIGN_PASSWORD_FILE="$keys/password"
export PV_SIGN_URL="https://parvion.test/" PV_SIGN_TIMESTAMP_URL="http://127.0.0.1:$(cat "$work/timestamp.port")"

# Signed as what the package names: the same arguments as the build's package,
# another output.
msi="$work/Parvion-signed.msi"
declare -A built=([$(basename "$6")]=$6 [$(basename "$7")]=$7)
bash "$root/packaging/build-msi.sh" "$msi" "$@" >"$work/build.log" 2>&1 ||
  { cat "$work/build.log"; echo "FAIL: the signed package was not built"; exit 1; }

verify() { osslsigncode verify -CAfile "$keys/ca.pem" -TSA-CAfile "$keys/ca.pem" -in "$1" >"$work/verify.log" 2>&1; }
expect_signed() {
  if ! verify "$1"; then
    fail "$2 does not verify:"; cat "$work/verify.log"; return
  fi
  for line in "Message digest algorithm: SHA256" "Text description: Parvion Manager" \
              "URL description: https://parvion.test/" "Timestamp Server Signature verification: ok"; do
    grep -qF "$line" "$work/verify.log" || fail "$2: no '$line' in the signature"
  done
}
expect_signed "$msi" "the package"

# A byte changed after signing, in the program's code and in the package.
tampered="$work/tampered"
mkdir -p "$tampered"
flip() {  # flips one byte in the middle of a copy
  cp "$1" "$2"
  local at=$(( $(stat -c %s "$2") / 2 ))
  local byte; byte=$(od -An -tu1 -j "$at" -N1 "$2" | tr -d ' ')
  printf "$(printf '\\%03o' $(( (byte + 1) % 256 )))" | dd of="$2" bs=1 seek="$at" conv=notrunc status=none
}

# The installed files are the signed ones, and the package's signature
# survives Wine's Windows Installer.
export PV_WINEPREFIX="$prefix"
"$wine_run" -- msiexec /i "Z:${msi//\//\\}" /qn >/dev/null 2>&1
code=$?
[ "$code" -eq 0 ] || fail "msiexec /i exits $code"
installed="$prefix/drive_c/Program Files/Oravel/Parvion"
for name in "${!built[@]}"; do
  file="$installed/$name"
  [ -f "$file" ] || { fail "$name is not installed"; continue; }
  expect_signed "$file" "installed $name"
  cmp -s "$file" "${built[$name]}" && fail "installed $name is the unsigned build"
  flip "$file" "$tampered/$name"
  verify "$tampered/$name" && fail "$name changed after signing still verifies"
done
flip "$msi" "$tampered/package.msi"
verify "$tampered/package.msi" && fail "the package changed after signing still verifies"

# A wrong password signs nothing and leaves the file as it was; no
# certificate leaves it unsigned and says so.
unset PV_SIGN_TIMESTAMP_URL
plain="${built[ParvionManager.exe]}"
cp "$plain" "$work/plain.exe"
printf 'wrong' > "$keys/wrong"
PV_SIGN_PASSWORD_FILE="$keys/wrong" bash "$root/scripts/sign.sh" "$work/plain.exe" >/dev/null 2>&1 &&
  fail "a wrong password signed"
cmp -s "$plain" "$work/plain.exe" || fail "a failed signing changed the file"
said=$(PV_SIGN_PKCS12= bash "$root/scripts/sign.sh" "$work/plain.exe")
[ "$said" = "sign: no code-signing certificate given (PV_SIGN_PKCS12): plain.exe is unsigned" ] ||
  fail "unsigned build says '$said'"
cmp -s "$plain" "$work/plain.exe" || fail "an unsigned run changed the file"

[ "$failures" -eq 0 ] && echo "signed build: all checks passed"
exit $((failures > 0))
