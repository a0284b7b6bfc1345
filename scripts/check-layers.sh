#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own. The order (ARCHITECTURE.md):
#   platform <- base <- objects <- engine, cloud <- server;  engine, cloud <- shell <- feature folders <- app
# Tests and benchmarks sit outside the layers. Usage: scripts/check-layers.sh [SOURCE_ROOT]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# A feature folder is any other top-level folder that builds a library; tests, benchmarks and tools are not layers.
layers="platform base objects engine cloud server shell app"
outside="tests bench cmake scripts docs data build"
features=""
for d in */; do
    d=${d%/}
    [[ " $layers $outside " == *" $d "* || "$d" == build* ]] && continue
    [ -f "$d/CMakeLists.txt" ] && features="$features $d"
done
dirs=()
for d in $layers $features; do
    [ -d "$d" ] && dirs+=("$d")
done

grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+/' "${dirs[@]}" |
    awk -v features="$features" '
    function layer(path) {
        if (path ~ /^platform\//) return "platform"
        if (path ~ /^base\//) return "base"
        split(path, p, "/")
        if (p[1] in feature) return "feature"
        if (p[1] ~ /^(objects|engine|cloud|server|shell|app)$/) return p[1]
        return ""
    }
    BEGIN {
        n = split(features, f, " ")
        for (i = 1; i <= n; i++) feature[f[i]] = 1
        # What each layer may include besides itself.
        allowed["platform"] = ""
        allowed["base"] = "platform"
        allowed["objects"] = "base platform"
        allowed["engine"] = "objects base platform"
        allowed["cloud"] = "objects base platform"
        allowed["server"] = "engine cloud objects base platform"
        allowed["shell"] = "engine cloud objects base platform"
        allowed["feature"] = "shell engine cloud objects base platform"
        allowed["app"] = "feature shell server engine cloud objects base platform"
        bad = 0
    }
    {
        file = $0; sub(/:.*/, "", file)
        rest = substr($0, length(file) + 2); lineno = rest; sub(/:.*/, "", lineno)
        inc = rest; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
        from = layer(file); to = layer(inc)
        if (from == "" || to == "" || from == to) next
        if ((" " allowed[from] " ") ~ (" " to " ")) next
        printf "%s:%s: includes \"%s\": layer %s sits above %s\n", file, lineno, inc, to, from
        bad = 1
    }
    END { exit bad }'
echo "layers: every include points to its own layer or one below"
