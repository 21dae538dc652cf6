#pragma once

#include <QByteArray>
#include <QStringList>

// A structural check of an EFD ICMS/IPI (SPED Fiscal) text file by the published rules
// of its layout, independent of the writer that made it:
//  - the file opens with 0000 and ends with 9999; blocks in the order 0, B, C, D, E, G,
//    H, K, 1, 9, each once, from its x001 to its x990;
//  - every record comes under its parent record (C470 under a C460 of the current
//    C405, E116 under the E110 ...); a record the table does not know is a fault;
//  - x001 with IND_MOV 1 holds nothing; with 0, something;
//  - x990 counts its block's lines, 9999 the file's; one 9900 per record type present,
//    with its count, and none for a type absent;
//  - every unit (0190), item (0200) and participant (0150) a record names is listed;
//  - E110's output debits equal the output ICMS the documents state (C190 and D190 of
//    output CFOPs, C320, C390, C490, C590, C690, C790, D590, D690, D696), E116 add up
//    to what is to be paid, and E210's ICMS withheld equals the C190 ICMS-ST of the
//    outputs.
// The file may end with its EAD line. Answers one text per fault; empty: sound.
QStringList VerificaEFD(const QByteArray& Arquivo);
