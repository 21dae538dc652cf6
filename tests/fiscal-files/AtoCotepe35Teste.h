#pragma once

// Shared by the tests of the Ato COTEPE/ICMS 35/05 writer: a component saving into the
// test's folder and the independent slicer atocotepe35/fatiador.py (record tables
// transcribed from the layout) that reads every file back and checks its structure,
// field forms and counts.

#include "ImpressaoQt.h"
#include "PastaTeste.h"
#include "atocotepe35/ZIVoAtoCotepe35_2005.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace AtoCotepe35 {

struct TFatia {
    int Saida = -1;
    QJsonArray Registros;
    QString Erro;
};

inline TFatia Fatiador(const QString& Arquivo)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(PDV_DADOS_FISCAIS "/atocotepe35/fatiador.py"), Arquivo});
    TFatia r;
    if (!p.waitForFinished(30000))
        return r;
    r.Saida = p.exitCode();
    r.Registros = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    r.Erro = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline QDateTime Dia(int Ano, int Mes, int DiaDoMes) { return QDateTime(QDate(Ano, Mes, DiaDoMes), QTime(0, 0)); }

class AtoCotepe35Teste : public PastaTeste {
protected:
    AtoCotepe35Teste()
    {
        Z.SetPath(Pasta.path());
        Z.SetArquivo(QStringLiteral("NotaLegal.txt"));
        // A closed month before the test clock's day (15/03/2024).
        Z.SetDT_INI(Dia(2024, 2, 1));
        Z.SetDT_FIN(Dia(2024, 2, 29));
    }

    QString Arquivo() const { return Caminho(QStringLiteral("NotaLegal.txt")); }

    // Saves the file, has the slicer read it back (failing the test when it refuses it)
    // and answers its records.
    QJsonArray Salva()
    {
        Z.SaveFileTXT();
        const TFatia r = Fatiador(Arquivo());
        EXPECT_EQ(r.Saida, 0) << r.Erro.toStdString();
        FFatiado = r.Registros;
        return r.Registros;
    }

    // The fields of the records of one code in the file last sliced, in file order.
    QList<QJsonObject> Registros(const char* REG) const
    {
        QList<QJsonObject> r;
        for (const auto& v : FFatiado)
            if (v.toObject()[QStringLiteral("REG")].toString() == QLatin1String(REG))
                r.append(v.toObject());
        return r;
    }

    // The lines of one code in the file, without the code ("|" fields "|"); the 9900
    // lines are thus the entries "|A001|1|", "|A990|1|" ...
    QStringList LinhasDe(const char* REG) const
    {
        const QByteArray inicio = QByteArray("|") + REG;
        QStringList r;
        for (const QByteArray& l : Le(Arquivo()).split('\n'))
            if (l.startsWith(inicio + '|'))
                r.append(QString::fromLatin1(l.mid(inicio.size()).chopped(1)));
        return r;
    }

    TZIVoAtoCotepe35_2005 Z;
    QJsonArray FFatiado;
};

}  // namespace AtoCotepe35
