#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The kitchen order ticket: the text lines sent to the kitchen printer (with the receipt
// printer's formatting tags) and the rows of cdsImpre for the report templates.
namespace CozinhaTicket {

// One marked order line.
struct TItem {
    QString Qtde;  // the quantity as stored (local text, e.g. "2" or "1,5")
    QString Descricao;
    QString Detalhe;  // the notes (DETALHEITEM)
    QStringList Adicionais, Retiradas;
};

// A row of cdsImpre.
struct TLinhaImpre {
    QString Qtde, Descricao, Marca;
};

enum TTipo {
    ttMesa,        // one ticket for the whole table
    ttGrupo,       // one ticket per product group, with tags
    ttGrupoTexto   // one ticket per product group, plain (SOMENTETEXTO "SIM")
};

struct TDados {
    TTipo Tipo = ttMesa;
    int Largura = 38;  // W: 38, or 47 when REDUZIDO is "NAO"
    QString Empresa;
    QString Mesa;
    QDateTime Momento;
    QString Garcom;
    QString Grupo;  // per group: the printer row's GRUPO
    int Salto = 0;  // SALTO1
    bool Modelo = false;  // IMPD "1": cdsImpre descriptions carry the notes
    QList<TItem> Itens;
};

// W: 47 when REDUZIDO is exactly "NAO", else 38.
int LarguraDe(const QString& Reduzido);
// The lines of the ticket.
QStringList Linhas(const TDados& Dados);
// The rows of cdsImpre for the ticket.
QList<TLinhaImpre> LinhasImpre(const TDados& Dados);
// Takes the twelve formatting tags out of every line (plain-text printers).
QStringList RemoveTags(const QStringList& Linhas);

}  // namespace CozinhaTicket
