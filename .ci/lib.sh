# SPDX-License-Identifier: MIT
# Helpers shared by .ci/run and the steps under .ci/steps/. Source it from
# the repository root:
#
#   . .ci/lib.sh
#   ci_install g++ cmake make libgtest-dev
#
# Every step names, through ci_install, each Debian package it uses, so that
# it passes when run alone on a new machine, whatever ran before it.

export DEBIAN_FRONTEND=noninteractive

# ci_apt_update: apt-get update, output dropped unless it fails. Unlike an
# install it does not wait for another run's lock on the package lists; this
# waits for that run to finish (up to 10 minutes) and tries again.
ci_apt_update() { ci_until_unlocked "apt-get update" apt-get update -qq; }

# ci_missing PACKAGE...: those of the packages that are not installed.
ci_missing() {
    local p
    for p in "$@"; do
        if [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" != installed ]; then
            echo "$p"
        fi
    done
}

# ci_install PACKAGE...
# Installs those of the packages that are not installed yet
# (--no-install-recommends). Packages already installed are left at the
# version they have: they are not handed to apt-get at all, and --no-upgrade
# keeps apt from upgrading any named package. (Naming an installed package is
# what upgrades it: `apt-get install dpkg-dev` with a newer dpkg-dev in the
# archive takes dpkg along.) A new package may still need a newer version of
# a library that is installed; the summary line then lists that upgrade.
# The package lists are fetched only when the machine has none, or when an
# install fails because they are out of date. Prints one line: what was
# installed, with how many dependencies, and how long it took; apt's own
# output is shown only on failure.
#
# Steps run side by side (.ci/run), so installs are taken one at a time
# through a lock file (CI_APT_LOCK): the plan, the install and any update
# then see no other step's half-done work, and what is missing is decided
# again once the lock is held, as a step before may have installed it. apt
# runs outside CI wait on dpkg's own lock (DPkg::Lock::Timeout). A subshell,
# so that the lock is released on every way out.
ci_install() (
    local start=$SECONDS missing=() log plan new upgraded
    mapfile -t missing < <(ci_missing "$@")
    if [ ${#missing[@]} -eq 0 ]; then
        echo "packages: all $# present ($*)"
        return 0
    fi
    exec {lock}>"${CI_APT_LOCK:-/tmp/tarn-ci-apt.lock}"
    flock "$lock"
    mapfile -t missing < <(ci_missing "$@")
    if [ ${#missing[@]} -eq 0 ]; then
        echo "packages: all $# present, installed meanwhile by another step ($*; $((SECONDS - start)) s)"
        return 0
    fi
    log=$(mktemp)
    if ! compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null; then
        ci_apt_update >"$log" 2>&1 || { cat "$log"; rm -f "$log"; return 1; }
    fi
    # Waits for another apt or dpkg run to finish rather than failing at once.
    local args=(-y -q --no-install-recommends --no-upgrade -o DPkg::Lock::Timeout=600)
    if ! plan=$(apt-get install -s "${args[@]}" "${missing[@]}" 2>"$log"); then
        ci_apt_update >>"$log" 2>&1 || true
        plan=$(apt-get install -s "${args[@]}" "${missing[@]}" 2>>"$log") ||
            { cat "$log"; rm -f "$log"; return 1; }
    fi
    # "Inst name (version ...)" is a new package, "Inst name [old] (new ...)" an upgrade.
    new=$(awk '$1 == "Inst" && $3 !~ /^\[/ { n++ } END { print n + 0 }' <<<"$plan")
    upgraded=$(awk '$1 == "Inst" && $3 ~ /^\[/ { gsub(/[][]/, "", $3); printf " %s %s", $2, $3 }' \
        <<<"$plan")
    if ! apt-get install "${args[@]}" "${missing[@]}" >>"$log" 2>&1; then
        ci_apt_update >>"$log" 2>&1 || true
        apt-get install "${args[@]}" "${missing[@]}" >>"$log" 2>&1 ||
            { cat "$log"; rm -f "$log"; echo "packages: installing ${missing[*]} failed" >&2; return 1; }
    fi
    rm -f "$log"
    echo "packages: installed ${missing[*]} ($new new packages in all$([ -n "$upgraded" ] &&
        echo "; upgraded for their dependencies, from:$upgraded"); $((SECONDS - start)) s)"
)

# ci_dpkg ARG...: dpkg ARG..., output dropped unless it fails. dpkg stops at
# once when another apt-get or dpkg run holds its lock; this waits for that
# run to finish (up to 10 minutes) and tries again.
ci_dpkg() { ci_until_unlocked "dpkg $*" dpkg "$@"; }

# ci_until_unlocked LABEL COMMAND...: runs COMMAND, its output dropped unless
# it fails; while it fails because another apt or dpkg run holds a lock,
# waits (up to 10 minutes) and tries again.
ci_until_unlocked() {
    local label=$1 try err
    shift
    for try in $(seq 1 120); do
        if err=$("$@" 2>&1 >/dev/null); then
            return 0
        fi
        case $err in
            *"lock"*) [ "$try" -eq 1 ] && echo "$label: waiting for another apt or dpkg run" >&2; sleep 5 ;;
            *) break ;;
        esac
    done
    echo "$err" >&2
    return 1
}
