#!/usr/bin/env python3
"""Writes the three country lists of data/paises (code=name, one line a country, in each language's
alphabetical order) from Debian's iso-codes and its translations. Run once when iso-codes gains a country;
the lists are kept in the repository."""
import gettext
import json
import os
import sys
import unicodedata

ISO = "/usr/share/iso-codes/json/iso_3166-1.json"
LOCALES = "/usr/share/locale"
LANGS = {"pt": "pt_BR", "es": "es", "en": None}


def chave(nome):
    base = unicodedata.normalize("NFKD", nome)
    return "".join(c for c in base if not unicodedata.combining(c)).casefold(), nome


def main():
    saida = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "paises")
    with open(ISO, encoding="utf-8") as f:
        paises = json.load(f)["3166-1"]
    for lang, locale in LANGS.items():
        if locale:
            tr = gettext.translation("iso_3166-1", LOCALES, languages=[locale])
            traduz = tr.gettext
        else:
            traduz = lambda s: s
        linhas = []
        for p in paises:
            nome = traduz(p.get("common_name") or p["name"])
            linhas.append((chave(nome), p["alpha_2"], nome))
        linhas.sort()
        with open(os.path.join(saida, "paises_%s.txt" % lang), "w", encoding="utf-8", newline="\n") as f:
            for _, cod, nome in linhas:
                f.write("%s=%s\n" % (cod, nome))


if __name__ == "__main__":
    main()
