#!/usr/bin/env bash
# Retrains the four delay-line models in parallel and writes engine/models/model13.json,
# model12.json, model19.json and model18.json, as the committed documents were made.
# bbd1 and bbd2 are the structured network (structured.py), which starts as each
# reference's own linear line and never lets a non-linear unit hear the raw input,
# trained in two passes on the fourth stage's material (music, speech, overload, the
# feedback loop's own material and loud bright material) with its log-spectral term:
#   pass 1  from the reference's linear line, Adam at 3e-3, for as many batches as each
#           committed document's first pass took to its best weights;
#   pass 2  from pass 1's best weights with the small-signal term (quiet noise after
#           silence, from rest), for as many batches as its best weights took;
#   pass 3  from pass 2's document at 3e-4, its weights chosen by each alias of sines
#           of 5-20 kHz against its reference's own (bbd1 also with the log-spectral
#           term at 0.4, on four threads, its tones every 500 Hz);
#   pass 4  bbd1 alone, from pass 3's document at 1.5e-4 with the log-spectral term at
#           0.8 and 5e-3 a dB of alias in the choice of weights;
#   pass 5  bbd1 alone, from pass 4's document at 1e-4 with the tone-spectrum term at
#           5e-3 beside the rest of pass 4's loss.
# Installs what it needs first. Logs, checkpoints, cached signals and measurements go to
# tools/trainer/runs/.
#
# pt1 and pt2 are the plain network of the earlier recipe, four stages:
#   stage 1  music, speech and noise (110 batches);
#   stage 2  from stage 1's best weights, with DC steps and sub-audio swells (80 batches);
#   stage 3  from stage 2's document (60 batches), with long loud overload and what a
#            model hears inside the kernel's feedback loop at up to 150 %;
#   stage 4  from the document before it, with loud bright material and a log-spectral
#            term, then once more from its own document with a fresh optimiser until the
#            rate has fallen to 1/64 (a second pass).
#
#   tools/trainer/retrain.sh            everything
#   PASS=2 tools/trainer/retrain.sh     the second passes alone: the structured models'
#                                       from runs/s5pass1/, the others' from the documents
#                                       of commit f1a6a51
#   PASS=3 tools/trainer/retrain.sh     the structured models' later passes alone, from
#                                       the documents of commit cf3153a
#   RESUME=1 tools/trainer/retrain.sh   each pass goes on from its last validation
#
# TRAINER_THREADS threads per model (2 by default: four models fill eight cores), at the
# lowest priority. The same thread count on the same machine gives the same documents.
# Train on a quiet machine: beside builds a training is several times slower.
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

# Each pass keeps its checkpoints apart, its signals not.
mkdir -p runs/cache runs/s5pass1 runs/s5pass2 runs/s5pass3 runs/s5pass4 runs/s5pass5 runs/pass1 runs/pass2
for folder in s5pass1 s5pass2 s5pass3 s5pass4 s5pass5 pass2; do ln -sfn ../cache "runs/$folder/cache"; done
# An optimised BLAS makes training about six times faster than the reference one.
openblas=/usr/lib/x86_64-linux-gnu/openblas-serial
if [[ -d $openblas ]]; then export LD_LIBRARY_PATH=$openblas${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}; fi
threads=${TRAINER_THREADS:-2}
export OMP_NUM_THREADS=$threads
pass=${PASS:-1}
resume=()
[[ -n ${RESUME:-} ]] && resume=(--resume)
train() { nice -n 19 /usr/bin/python3 train.py --threads "$threads" "$@"; }
declare -A documents=([bbd1]=model13.json [bbd2]=model12.json [pt1]=model19.json [pt2]=model18.json)

# The structured network: where each committed document's passes found their best
# weights, and the second pass's starting rate.
declare -A first=([bbd1]=200 [bbd2]=200)
declare -A second=([bbd1]=60 [bbd2]=50)
declare -A rate=([bbd1]=1e-3 [bbd2]=1e-3)
# The third pass: its batches, and what sets bbd1's apart.
declare -A third=([bbd1]=60 [bbd2]=100)
declare -A third_options=([bbd1]="--spectral 0.4 --alias-step 500 --threads 4" [bbd2]="")
structured() {
    local model=$1
    if ((pass <= 1)); then
        train --model "$model" --stage 5 --patience 3 --lr 3e-3 --batches "${first[$model]}" \
            --work runs/s5pass1 --out runs/s5pass1 "${resume[@]}" > "runs/$model.stage5.log" 2>&1
    fi
    if ((pass <= 2)); then
        train --model "$model" --stage 5 --patience 3 --lr "${rate[$model]}" --anchor 2.0 \
            --batches "${second[$model]}" --work runs/s5pass2 --start "runs/s5pass1/$model.stage5.best.pt" \
            --earlier "${first[$model]}" "${resume[@]}" > "runs/$model.stage5.pass2.log" 2>&1
    else
        git show "cf3153a:engine/models/${documents[$model]}" > "../../engine/models/${documents[$model]}"
    fi
    # shellcheck disable=SC2086 # the options are words
    train --model "$model" --stage 5 --patience 3 --lr 3e-4 --anchor 2.0 --alias-reference \
        --alias-weight 2e-3 --batches "${third[$model]}" ${third_options[$model]} --work runs/s5pass3 \
        --start "../../engine/models/${documents[$model]}" --earlier "${first[$model]} + ${second[$model]}" \
        "${resume[@]}" > "runs/$model.stage5.pass3.log" 2>&1
    cp "runs/s5pass3/$model.metrics.json" runs/
    if [[ $model == bbd1 ]]; then
        train --model "$model" --stage 5 --patience 3 --lr 1.5e-4 --anchor 2.0 --alias-reference \
            --alias-step 500 --alias-weight 5e-3 --spectral 0.8 --batches 50 --threads 4 \
            --work runs/s5pass4 --start "../../engine/models/${documents[$model]}" \
            --earlier "${first[$model]} + ${second[$model]} + ${third[$model]}" "${resume[@]}" \
            > "runs/$model.stage5.pass4.log" 2>&1
        cp "runs/s5pass4/$model.metrics.json" runs/
        train --model "$model" --stage 5 --patience 3 --lr 1e-4 --anchor 2.0 --alias-reference \
            --alias-step 500 --alias-weight 5e-3 --spectral 0.8 --tonal 5e-3 --batches 50 --threads 4 \
            --work runs/s5pass5 --start "../../engine/models/${documents[$model]}" \
            --earlier "${first[$model]} + ${second[$model]} + ${third[$model]} + 50" "${resume[@]}" \
            > "runs/$model.stage5.pass5.log" 2>&1
        cp "runs/s5pass5/$model.metrics.json" runs/
    fi
}

# The four stages: the fourth's first pass runs for as many batches as each committed
# document took to its best weights.
declare -A stage4=([pt1]=180 [pt2]=190)
stages() {
    local model=$1
    if ((pass <= 1)); then
        train --model "$model" --batches 110 > "runs/$model.log" 2>&1
        train --model "$model" --stage 2 --lr 1e-3 --batches 80 > "runs/$model.stage2.log" 2>&1
        train --model "$model" --stage 3 --lr 1e-3 --batches 60 > "runs/$model.stage3.log" 2>&1
        train --model "$model" --stage 4 --lr 3e-4 --spectral 0.2 --batches "${stage4[$model]}" \
            "${resume[@]}" >> "runs/$model.stage4.log" 2>&1
        cp "../../engine/models/${documents[$model]}" runs/pass1/
    else
        git show "f1a6a51:engine/models/${documents[$model]}" > "runs/pass1/${documents[$model]}"
    fi
    train --model "$model" --stage 4 --lr 3e-4 --spectral 0.2 --batches 400 --work runs/pass2 \
        --start "runs/pass1/${documents[$model]}" --earlier "110 + 80 + 60 + ${stage4[$model]}" \
        "${resume[@]}" >> "runs/$model.stage4.pass2.log" 2>&1
    cp "runs/pass2/$model.metrics.json" runs/
}

pids=()
for model in bbd1 bbd2 pt1 pt2; do
    if [[ -n ${first[$model]:-} ]]; then
        structured "$model" &
    elif ((pass <= 2)); then
        stages "$model" &
    else
        continue
    fi
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
/usr/bin/python3 report.py
exit $status
