#!/usr/bin/env bash
# Speed figures, each beside its reference, in one run (not part of the test command).
# The sale screen: the program's time per sold item (code typed to the item handed to
# the printer and its row committed) over 1,000 items on the virtual printer with
# 100,000 products, against the floor of a durable item (one bare one-row insert and
# commit on the same database, goal: p99 1.5x or less) and, for information, the
# serial time of the item's printer frame at 9,600 baud.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -d build ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j3 --target test_sale
QT_QPA_PLATFORM=offscreen build/bin/test_sale --gtest_also_run_disabled_tests \
  --gtest_filter='Firebird/CaixaBancada.DISABLED_TempoPorItem/*'
# The back-office load: 100,000 PRODUTO lines imported by the job form, against isql-fb
# run first as its own process, inserting the same rows into a freshly created database
# in one transaction (goal: 1.0x or more).
cmake --build build -j3 --target test_backoffice
QT_QPA_PLATFORM=offscreen build/bin/test_backoffice --gtest_also_run_disabled_tests \
  --gtest_filter='Firebird/CargaPDV.DISABLED_TaxaDeImportacao/*'
# The SPED Fiscal file of a month of 100,000 coupon items, against selecting the coupon
# and item rows it is made of (goal: 2x or less), with the memory held before the file
# and the peak while it is made (PDV_BANCADA_DIAS=3 for a shorter month: the peak
# should not grow with the days).
cmake --build build -j3 --target test_fiscal-menu
QT_QPA_PLATFORM=offscreen build/bin/test_fiscal-menu --gtest_also_run_disabled_tests \
  --gtest_filter='Firebird/ArquivoSped.DISABLED_MesDeCemMilItens/*'
