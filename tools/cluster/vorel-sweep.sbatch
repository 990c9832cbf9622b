#!/bin/bash
# One block of a vorel-cli sweep, as task i of a Slurm job array (vorel-sweep.sh submits it): the
# trials from i·B + 1, B of them (the last block may hold fewer), on the task's CPUs, written to
# PASTA/bloco-i-trials.csv and PASTA/bloco-i-history.csv.
#   sbatch --array=0-T [--cpus-per-task=J] vorel-sweep.sbatch PASTA B N ARQUIVO [OPÇÕES...]
# VOREL_CLI names the program where vorel-cli is not on the PATH of the nodes.
#SBATCH --job-name=vorel-sweep
set -euo pipefail

if [[ $# -lt 4 || -z "${SLURM_ARRAY_TASK_ID:-}" ]]; then
  echo "vorel-sweep.sbatch: uso: sbatch --array=0-T vorel-sweep.sbatch PASTA B N ARQUIVO [OPÇÕES...]" >&2
  exit 2
fi
dir=$1 block=$2 trials=$3
shift 3
task=$SLURM_ARRAY_TASK_ID
first=$((task * block + 1))
count=$((trials - task * block))
((count <= block)) || count=$block
if ((count < 1)); then
  echo "vorel-sweep.sbatch: a tarefa $task começaria depois do ensaio $trials" >&2
  exit 2
fi
cli=${VOREL_CLI:-vorel-cli}
command -v "$cli" >/dev/null || {
  echo "vorel-sweep.sbatch: $cli não encontrado neste nó (VOREL_CLI diz onde está)" >&2
  exit 2
}
exec "$cli" "$@" --ensaios "$count" --primeiro-ensaio "$first" \
  --tarefas "${SLURM_CPUS_PER_TASK:-1}" --csv "$dir/bloco-$task"
