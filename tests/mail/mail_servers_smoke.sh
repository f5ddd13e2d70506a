#!/usr/bin/env bash
# The mail servers of the test run: one message submitted over SMTP with STARTTLS reaches the
# recipient's mailbox through LMTP and is fetched back over IMAP with STARTTLS and over
# implicit TLS, every connection checking the server against the run's own authority.
# Exit 77 (skipped) outside scripts/with-mail-servers, unless EDI_REQUIRE_MAIL is set.
set -euo pipefail
if [ -z "${EDI_MAIL_HOST:-}" ]; then
  [ -n "${EDI_REQUIRE_MAIL:-}" ] && { echo "no mail servers (EDI_MAIL_HOST unset)" >&2; exit 1; }
  exit 77
fi
domain="smoke-$$.test"
mkdir -p "$EDI_MAIL_ACCOUNTS/$domain"
printf 'ws:{PLAIN}ws-secret\npartner:{PLAIN}partner-secret\n' >"$EDI_MAIL_ACCOUNTS/$domain/passwd"
message=$(mktemp)
trap 'rm -f "$message"' EXIT
printf 'From: ws@%s\r\nTo: partner@%s\r\nSubject: smoke %s\r\n\r\nline one\r\n' \
  "$domain" "$domain" "$$" >"$message"
curl -sS --ssl-reqd --cacert "$EDI_MAIL_CA" "smtp://localhost:$EDI_MAIL_SMTP_PORT" \
  --mail-from "ws@$domain" --mail-rcpt "partner@$domain" -u "ws@$domain:ws-secret" -T "$message"
found=""
for _ in $(seq 100); do
  found=$(curl -sS --ssl-reqd --cacert "$EDI_MAIL_CA" "imap://localhost:$EDI_MAIL_IMAP_PORT/INBOX" \
    -u "partner@$domain:partner-secret" -X 'SEARCH UNSEEN')
  case "$found" in *"SEARCH 1"*) break ;; esac
  sleep 0.1
done
case "$found" in *"SEARCH 1"*) ;; *) echo "message not delivered: $found" >&2; exit 1 ;; esac
curl -sS --cacert "$EDI_MAIL_CA" "imaps://localhost:$EDI_MAIL_IMAPS_PORT/INBOX;UID=1" \
  -u "partner@$domain:partner-secret" | grep -q "^Subject: smoke $$" \
  || { echo "fetched message differs" >&2; exit 1; }
# A certificate that the run's authority did not sign is refused.
if curl -sS --cacert /etc/ssl/certs/ca-certificates.crt "imaps://localhost:$EDI_MAIL_IMAPS_PORT/INBOX" \
  -u "partner@$domain:partner-secret" -X 'NOOP' 2>/dev/null; then
  echo "server certificate accepted without its authority" >&2
  exit 1
fi
echo "1 passed, 0 failed"
