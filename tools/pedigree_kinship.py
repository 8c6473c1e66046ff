#!/usr/bin/env python3
"""Writes a planner data file with the kinship coefficients of real animals.

Reads a pedigree CSV (one animal per row: id, sire, dam, sex; parents listed
before their offspring), takes the youngest MALES males and FEMALES females and
writes the table layout: the header, the female IDs, then per male his ID and
his kinship with every female. Kinship (coancestry) comes from the tabular
method, so values are exact dyadic fractions with many ties, as in real herds.

usage: pedigree_kinship.py PEDIGREE.csv MALES FEMALES [--columns id,sire,dam,sex]
"""
import csv
import sys
from fractions import Fraction


def read_pedigree(path, columns):
    id_col, sire_col, dam_col, sex_col = columns
    animals = []
    with open(path, newline="") as f:
        for row in csv.DictReader(f):
            def parent(col):
                value = row[col].strip()
                return None if value in ("", "0") else value
            sex = row[sex_col].strip().lower()[:1]
            animals.append((row[id_col].strip(), parent(sire_col), parent(dam_col), sex))
    return animals


def kinship_table(animals):
    index = {a[0]: k for k, a in enumerate(animals)}
    parents = [(index.get(s), index.get(d)) for _, s, d, _ in animals]
    memo = {}

    def f(x, y):
        if x is None or y is None:
            return Fraction(0)
        if x > y:
            x, y = y, x
        key = (x, y)
        if key in memo:
            return memo[key]
        sire, dam = parents[y]
        if x == y:
            value = (1 + f(sire, dam)) / 2
        else:
            value = (f(x, sire) + f(x, dam)) / 2
        memo[key] = value
        return value

    return index, f


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    path, males, females = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    columns = ("id", "sire", "dam", "sex")
    if len(sys.argv) > 5 and sys.argv[4] == "--columns":
        columns = tuple(sys.argv[5].split(","))
    sys.setrecursionlimit(100000)
    animals = read_pedigree(path, columns)
    index, f = kinship_table(animals)
    male_ids = [a[0] for a in animals if a[3] == "m"][-males:]
    female_ids = [a[0] for a in animals if a[3] == "f"][-females:]
    out = sys.stdout
    out.write(f"{males} {females}\n")
    out.write(" ".join(female_ids) + "\n")
    for m in male_ids:
        values = (f(index[m], index[w]) for w in female_ids)
        out.write(m + " " + " ".join(repr(float(v)) for v in values) + "\n")


if __name__ == "__main__":
    main()
