#!/bin/bash
# A vorel-cli experiment beyond one machine: its N trials in blocks of B, one block per task of a
# Slurm job array (vorel-sweep.sbatch), or per job of GNU parallel where there is no Slurm; then
# the table of all of them, as one run would print it, through vorel-cli --resumo.
#
#   vorel-sweep.sh [--bloco B] [--tarefas J] [--pasta PASTA] [--gnu-parallel] ARQUIVO N [OPÇÕES...]
#
# OPÇÕES are vorel-cli's (--algoritmo, --beta, --iteracoes, --otimo, ...), the same for every
# block; the script chooses --ensaios, --primeiro-ensaio, --tarefas and --csv itself. The blocks'
# files and logs go to PASTA (by default a new vorel-sweep-DATE folder here), the merged trials to
# PASTA/resumo-trials.csv; the table goes to standard output, everything else to standard error.
#
# Slurm: the partition, account, time limit and any other sbatch option come from sbatch's own
# variables (SBATCH_PARTITION, SBATCH_ACCOUNT, SBATCH_TIMELIMIT, ...). GNU parallel: its options
# from PARALLEL, for example PARALLEL='--sshlogin 8/host1,8/host2'. Either way the nodes must see
# ARQUIVO, PASTA and this folder at the same paths; VOREL_CLI names the program where vorel-cli is
# not on their PATH.
set -euo pipefail

usage="uso: vorel-sweep.sh [--bloco B] [--tarefas J] [--pasta PASTA] [--gnu-parallel] ARQUIVO N [OPÇÕES do vorel-cli...]"
fail() {
  echo "vorel-sweep: $*" >&2
  exit 2
}
count() {
  [[ $2 =~ ^[1-9][0-9]{0,6}$ ]] || fail "$1 $2: deve ser um número inteiro de 1 a 9999999"
}

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cli=${VOREL_CLI:-vorel-cli}
block=10 jobs=1 dir="" runner=slurm
while (($# > 0)); do
  case $1 in
    --bloco | --tarefas | --pasta)
      (($# >= 2)) || fail "$1 sem valor"
      case $1 in
        --bloco) count "$1" "$2" && block=$2 ;;
        --tarefas) count "$1" "$2" && jobs=$2 ;;
        --pasta)
          [[ -n $2 ]] || fail "--pasta sem PASTA"
          dir=$2
          ;;
      esac
      shift 2
      ;;
    --gnu-parallel) runner=parallel && shift ;;
    -h | --help) echo "$usage" && exit 0 ;;
    --*) fail "opção desconhecida $1 (as de vorel-cli vêm depois de ARQUIVO e N)" ;;
    *) break ;;
  esac
done
(($# >= 2)) || { echo "$usage" >&2 && exit 2; }
file=$1 trials=$2
shift 2
count N "$trials"
for option in "$@"; do
  case $option in
    --ensaios | --primeiro-ensaio | --tarefas | --csv | --resumo)
      fail "$option: o vorel-sweep.sh escolhe esta opção para cada bloco" ;;
  esac
done
[[ -f $file && -r $file ]] || fail "$file: arquivo não encontrado"
file=$(cd "$(dirname "$file")" && pwd)/$(basename "$file")
command -v "$cli" >/dev/null || fail "$cli não encontrado (VOREL_CLI diz onde está)"
if [[ $runner == slurm ]]; then
  command -v sbatch >/dev/null || fail "sbatch não encontrado (sem Slurm, use --gnu-parallel)"
else
  command -v parallel >/dev/null || fail "parallel não encontrado (o pacote parallel do Debian)"
fi

[[ -n $dir ]] || dir=vorel-sweep-$(date +%Y%m%d-%H%M%S)
mkdir -p "$dir" || fail "$dir: não foi possível criar a pasta"
dir=$(cd "$dir" && pwd)
shopt -s nullglob
old=("$dir"/bloco-*)
# Blocks of another sweep would be merged with these, or refused as duplicates.
((${#old[@]} == 0)) || fail "$dir: a pasta já tem blocos de outra varredura"

tasks=$(((trials + block - 1) / block))
echo "vorel-sweep: $trials ensaios em $tasks blocos de até $block, em $dir" >&2
status=0
if [[ $runner == slurm ]]; then
  # The job's id goes to standard error, so that standard output is the table alone.
  sbatch --wait --array="0-$((tasks - 1))" --cpus-per-task="$jobs" --job-name=vorel-sweep \
    --output="$dir/bloco-%a.out" "$here/vorel-sweep.sbatch" "$dir" "$block" "$trials" "$file" \
    "$@" >&2 || status=$?
  tool=sbatch logs="$dir/bloco-*.out" first_log="$dir/bloco-0.out"
else
  # One job per J cores of each host; the blocks' output goes to one log, each block's together.
  parallel --quote --jobs "$((100 / jobs > 0 ? 100 / jobs : 1))%" \
    --joblog "$dir/parallel.log" \
    env SLURM_ARRAY_TASK_ID={} SLURM_CPUS_PER_TASK="$jobs" VOREL_CLI="$cli" \
    bash "$here/vorel-sweep.sbatch" "$dir" "$block" "$trials" "$file" "$@" \
    ::: $(seq 0 $((tasks - 1))) >"$dir/parallel.out" 2>&1 || status=$?
  tool=parallel logs="$dir/parallel.out" first_log="$dir/parallel.out"
fi
((status == 0)) || echo "vorel-sweep: nem todos os blocos terminaram (veja $logs)" >&2

blocks=("$dir"/bloco-*-trials.csv)
if ((${#blocks[@]} == 0)); then
  if [[ ! -s $first_log ]]; then
    echo "vorel-sweep: nenhum bloco rodou ($tool terminou com o status $status)" >&2
    exit 1
  fi
  echo "vorel-sweep: nenhum bloco gravou seus ensaios; o primeiro diz (veja $logs):" >&2
  grep -m 3 -E '^vorel-(cli|sweep)' "$first_log" >&2 || tail -n 3 "$first_log" >&2
  exit 1
fi
"$cli" --resumo "${blocks[@]}" --primeiro-ensaio 1 --ensaios "$trials" --csv "$dir/resumo"
echo "vorel-sweep: todos os ensaios em $dir/resumo-trials.csv" >&2
((status == 0)) || exit 1
