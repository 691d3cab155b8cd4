#!/usr/bin/env bash
# Retrains the four delay-line models by the declared recipe (recipe.json) and writes
# engine/models/model13.json, model12.json, model19.json and model18.json with their
# manifests, once, when every chain has finished. Installs what it needs first.
#
#   tools/trainer/retrain.sh              every chain (about 4.5 hours on eight quiet cores)
#   tools/trainer/retrain.sh bbd2         one chain (the other documents stay as they are)
#
# Run it again after a stop and it goes on: finished passes are kept in
# runs/MODEL/PASS/, the pass it stopped in resumes from its last validation. Remove
# runs/MODEL/ to start a chain afresh (after changing its recipe, say).
#
# Each pass runs on the threads the recipe gives it (the documents depend on them),
# never more at once than TRAINER_CORES (the machine's cores); TRAINER_THREADS, when
# set, replaces every pass's count. Train on a quiet machine: beside builds a training
# is several times slower. Then the tables of README.md are refreshed (report.py).
set -euo pipefail
cd "$(dirname "$0")"

packages=(python3-torch python3-numpy espeak-ng libopenblas0-serial)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

/usr/bin/python3 recipe.py "$@"
/usr/bin/python3 report.py
