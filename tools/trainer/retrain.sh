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
#           5e-3 beside the rest of pass 4's loss, then its output layer re-solved by
#           least squares over training clips and the tone bank (readout.py);
#   pass 4  bbd2 alone, the clips pass below.
# Installs what it needs first. Logs, checkpoints, cached signals and measurements go to
# tools/trainer/runs/.
#
# pt1 and pt2 are the same structured network, in three passes on the same material:
#   pass 1  from the reference's linear line, Adam at 3e-3 on four threads, for as many
#           batches as each committed document's first pass took to its best weights;
#   pass 2  from pass 1's best weights at 1e-3, with seven free units given over to the
#           level of the whole band (--envelope), the small-signal term, a cost on free
#           units that hear high tones (--exposure) and the weights chosen by each alias
#           against its reference's own;
#   pass 3  from pass 2's best weights at 5e-4, with seven more units given over to the
#           level of what the input low-pass passes (--band-envelope) and the saturator
#           turned down by the two levels' difference (--ducking);
#   pass 4  the clips pass below; pt2 then chooses its saturator's drive (--drive-search).
#   pass 5  pt2 alone, the clips pass again from pass 4's document with the tone-spectrum
#           term at 1e-2, its drive chosen afresh, then its output layer re-solved by
#           least squares (readout.py).
#   pass 6  pt2 alone: pass 5's document with its free units made to hear high tones as
#           the chip's input does (readout.py --project-chip), then the clips pass with
#           a cost on what they hear beyond it (--chip-exposure 1) and its drive chosen
#           afresh, then the compressor's own path (--floor 27) and the readout re-solved.
#
# The clips pass, at 1e-4 for 40 batches: each clip's error is judged against what the
# line leaves of it (a ten-thousandth of the input's energy in the norm, not a
# twentieth), its offset likewise, and the weights are chosen also by the bright
# validation set's worst clip: a sweep the line all but removes is held to that.
#
#   tools/trainer/retrain.sh            everything
#   PASS=2 tools/trainer/retrain.sh     from the second passes on: bbd's from runs/s5pass1/,
#                                       pt's from runs/s5ptpass1/ of an earlier run
#   PASS=3 tools/trainer/retrain.sh     the later passes alone: bbd's from the documents of
#                                       commit cf3153a, pt's from runs/s5ptpass2/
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
folders=(s5pass1 s5pass2 s5pass3 s5pass4 s5pass5 s5clips s5ptpass1 s5ptpass2 s5ptpass3 s5ptpass4
    s5ptpass5)
mkdir -p runs/cache
for folder in "${folders[@]}"; do mkdir -p "runs/$folder" && ln -sfn ../cache "runs/$folder/cache"; done
# An optimised BLAS makes training about six times faster than the reference one.
openblas=/usr/lib/x86_64-linux-gnu/openblas-serial
if [[ -d $openblas ]]; then export LD_LIBRARY_PATH=$openblas${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}; fi
threads=${TRAINER_THREADS:-2}
export OMP_NUM_THREADS=$threads
pass=${PASS:-1}
resume=()
[[ -n ${RESUME:-} ]] && resume=(--resume)
train() { nice -n 19 /usr/bin/python3 train.py --threads "$threads" "$@"; }
# A last pass's figures, then its document's output layer re-solved (readout.py) and
# measured into them.
refit() {
    local model=$1 folder=$2
    shift 2
    cp "runs/$folder/$model.metrics.json" runs/
    nice -n 19 /usr/bin/python3 readout.py --model "$model" --threads "$threads" \
        --metrics "runs/$model.metrics.json" "$@" > "runs/$model.readout.log" 2>&1
}
declare -A documents=([bbd1]=model13.json [bbd2]=model12.json [pt1]=model19.json [pt2]=model18.json)
clips=(--lr 1e-4 --anchor 2.0 --alias-reference --alias-weight 2e-3 --input-share 1e-4 --dc-input-share 1e-3
    --clip-weight 0.05 --batches 40)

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
        refit "$model" s5pass5
    else
        train --model "$model" --stage 5 --patience 3 "${clips[@]}" --work runs/s5clips \
            --start "../../engine/models/${documents[$model]}" \
            --earlier "${first[$model]} + ${second[$model]} + ${third[$model]}" "${resume[@]}" \
            > "runs/$model.stage5.clips.log" 2>&1
        cp "runs/s5clips/$model.metrics.json" runs/
    fi
}

# pt1 and pt2's passes: where each committed document's passes found their best weights,
# and the free units of N1 given over to levels (those the first pass's weights used
# least), the whole band's detector and steps, then the passed band's.
declare -A pt_first=([pt1]=110 [pt2]=90)
declare -A pt_second=([pt1]=80 [pt2]=60)
declare -A pt_third=([pt1]=60 [pt2]=60)
declare -A whole_band=([pt1]=39,62,56,35,23,25,34 [pt2]=40,48,55,53,30,39,20)
declare -A passed_band=([pt1]=52,15,13,48,31,61,20 [pt2]=18,47,63,36,13,29,44)
structured_pt() {
    local model=$1
    local chosen=(--anchor 2.0 --alias-reference --alias-weight 2e-3 --exposure 1e-3)
    if ((pass <= 1)); then
        train --model "$model" --stage 5 --patience 3 --lr 3e-3 --batches "${pt_first[$model]}" --threads 4 \
            --work runs/s5ptpass1 --out runs/s5ptpass1 "${resume[@]}" > "runs/$model.stage5.log" 2>&1
    fi
    if ((pass <= 2)); then
        train --model "$model" --stage 5 --patience 3 --lr 1e-3 "${chosen[@]}" --envelope "${whole_band[$model]}" \
            --batches "${pt_second[$model]}" --work runs/s5ptpass2 --out runs/s5ptpass2 \
            --start "runs/s5ptpass1/$model.stage5.best.pt" --earlier "${pt_first[$model]}" "${resume[@]}" \
            > "runs/$model.stage5.pass2.log" 2>&1
    fi
    train --model "$model" --stage 5 --patience 3 --lr 5e-4 "${chosen[@]}" --envelope "${whole_band[$model]}" \
        --band-envelope "${passed_band[$model]}" --ducking --batches "${pt_third[$model]}" --work runs/s5ptpass3 \
        --start "runs/s5ptpass2/$model.stage5.best.pt" --earlier "${pt_first[$model]} + ${pt_second[$model]}" \
        "${resume[@]}" > "runs/$model.stage5.pass3.log" 2>&1
    local drive=()
    [[ $model == pt2 ]] && drive=(--drive-search)
    train --model "$model" --stage 5 --patience 3 --envelope "${whole_band[$model]}" --band-envelope \
        "${passed_band[$model]}" --ducking --exposure 1e-3 "${clips[@]}" "${drive[@]}" --work runs/s5ptpass4 \
        --start "runs/s5ptpass3/$model.stage5.best.pt" \
        --earlier "${pt_first[$model]} + ${pt_second[$model]} + ${pt_third[$model]}" "${resume[@]}" \
        > "runs/$model.stage5.pass4.log" 2>&1
    cp "runs/s5ptpass4/$model.metrics.json" runs/
    [[ $model == pt2 ]] || return 0
    train --model "$model" --stage 5 --patience 3 --envelope "${whole_band[$model]}" --band-envelope \
        "${passed_band[$model]}" --ducking --exposure 1e-3 "${clips[@]}" --tonal 1e-2 --drive-search \
        --work runs/s5ptpass5 --start "../../engine/models/${documents[$model]}" \
        --earlier "${pt_first[$model]} + ${pt_second[$model]} + ${pt_third[$model]} + 40" "${resume[@]}" \
        > "runs/$model.stage5.pass5.log" 2>&1
    refit "$model" s5ptpass5
    mkdir -p runs/s5ptpass6a
    nice -n 19 /usr/bin/python3 readout.py --model "$model" --threads "$threads" --project-chip 10 \
        --features "${whole_band[$model]},${passed_band[$model]}" --out runs/s5ptpass6a \
        > "runs/$model.project.log" 2>&1
    train --model "$model" --stage 5 --patience 3 --envelope "${whole_band[$model]}" --band-envelope \
        "${passed_band[$model]}" --ducking --exposure 1e-3 "${clips[@]}" --tonal 1e-2 --chip-exposure 1 \
        --drive-search --work runs/s5ptpass6 --out runs/s5ptpass6 --start "runs/s5ptpass6a/${documents[$model]}" \
        --earlier "${pt_first[$model]} + ${pt_second[$model]} + ${pt_third[$model]} + 40 + 40" "${resume[@]}" \
        > "runs/$model.stage5.pass6.log" 2>&1
    train --model "$model" --stage 5 --patience 3 --envelope "${whole_band[$model]}" --band-envelope \
        "${passed_band[$model]}" --ducking --exposure 1e-3 "${clips[@]}" --floor 27 --batches 0 \
        --work runs/s5ptpass6b --out runs/s5ptpass6b --start "runs/s5ptpass6/${documents[$model]}" \
        --earlier "${pt_first[$model]} + ${pt_second[$model]} + ${pt_third[$model]} + 40 + 40 + 40" \
        > "runs/$model.stage5.floor.log" 2>&1
    refit "$model" s5ptpass6b --documents runs/s5ptpass6b --out ../../engine/models
}

pids=()
for model in bbd1 bbd2 pt1 pt2; do
    if [[ -n ${first[$model]:-} ]]; then
        structured "$model" &
    else
        structured_pt "$model" &
    fi
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
/usr/bin/python3 report.py
exit $status
