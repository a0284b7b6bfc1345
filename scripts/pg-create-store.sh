#!/usr/bin/env bash
# Creates the PostgreSQL role and database of a store with several PCs, on the PC that runs PostgreSQL:
#   sudo -u postgres ./scripts/pg-create-store.sh [ROLE [DATABASE]]
# Defaults: role "loja", database "loja", owned by the role. The role's password is QZ_DB_PASSWORD, else the
# programs' default database session password; put the same in SenhaSessaoBD of every PC's vuzuruzi.ini.
# psql's own variables (PGHOST, PGPORT, PGUSER) choose the server. Running it again changes nothing but the
# password.
set -euo pipefail
role=${1:-loja}
database=${2:-$role}
password=${QZ_DB_PASSWORD:-quartz4417}
for name in "$role" "$database"; do
    [[ "$name" =~ ^[a-z_][a-z0-9_]{0,62}$ ]] || { echo "pg-create-store: invalid name: $name" >&2; exit 2; }
done

# Values go in as psql variables, quoted by psql itself.
psql -X -q -v ON_ERROR_STOP=1 -v role="$role" -v database="$database" -v password="$password" \
    -d postgres <<'SQL'
SELECT NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'role') AS role_missing \gset
\if :role_missing
CREATE ROLE :"role" LOGIN;
\endif
ALTER ROLE :"role" LOGIN PASSWORD :'password';
SELECT NOT EXISTS (SELECT 1 FROM pg_database WHERE datname = :'database') AS db_missing \gset
\if :db_missing
CREATE DATABASE :"database" OWNER :"role" ENCODING 'UTF8' TEMPLATE template0;
\endif
SQL
echo "pg-create-store: role \"$role\" and database \"$database\" are ready"
