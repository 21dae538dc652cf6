#pragma once

// Named values of a printer's reply kept as "name=value" lines (the drivers' RespostasComando):
//
//   TZIVoInformacoes info(RespostasComando());
//   info.AddField("SubTotal", "12,50");
//   double s = info.AsFloat("SubTotal");
//
// Names are compared ignoring case; a value keeps everything after the first "=".

#include <QString>
#include <QStringList>

class TZIVoInformacoes {
public:
    explicit TZIVoInformacoes(QStringList& Linhas) : fsLinhas(Linhas) {}

    // Sets Nome to Valor, replacing an earlier value of the same name.
    void AddField(const QString& Nome, const QString& Valor);
    // The line of Nome, or -1.
    int FindFieldByName(const QString& Nome) const;
    // The value of Nome; a missing name raises EZIVoECFErro "Campo não encontrado: <Nome>".
    QString AsString(const QString& Nome) const;
    // The value as an integer, or as a number written with ',' or '.' as decimal separator
    // (unreadable: 0).
    int AsInteger(const QString& Nome) const;
    double AsFloat(const QString& Nome) const;
    // The lines written to / read from a file, CR LF ended, in Windows-1252.
    void SaveToFile(const QString& Arquivo) const;
    void LoadFromFile(const QString& Arquivo);

private:
    QStringList& fsLinhas;
};
