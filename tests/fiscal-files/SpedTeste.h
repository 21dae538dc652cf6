#pragma once

// Shared by the tests of the SPED Fiscal writer: a component saving into the test's
// folder, and the independent slicer sped/fatiador.py (field tables transcribed from the
// layout) that reads every file back and checks its structure and counts.

#include "PastaTeste.h"
#include "sped/ZIVoSpedFiscal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

namespace FatiadorSPED {

struct TResultado {
    int Saida = -1;
    QJsonArray Registros;
    QString Erro;
};

inline TResultado Executa(const QString& Arquivo)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(PDV_DADOS_FISCAIS "/sped/fatiador.py"), Arquivo});
    TResultado r;
    if (!p.waitForFinished(30000))
        return r;
    r.Saida = p.exitCode();
    r.Registros = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    r.Erro = QString::fromUtf8(p.readAllStandardError());
    return r;
}

}  // namespace FatiadorSPED

// The layout version of a period's year (the version in force from that year).
inline TZIVoCodVer VersaoDoAno(int Ano)
{
    if (Ano >= 2019)
        return vlVersao112;
    if (Ano <= 2009)
        return vlVersao100;
    return TZIVoCodVer(Ano - 2007);  // 2016: "010", 2017: "011", 2018: "012"
}

class SpedTeste : public PastaTeste {
protected:
    SpedTeste()
    {
        S.SetPath(Pasta.path());
        S.SetArquivo(QStringLiteral("Sped.txt"));
        Periodo(QDate(2020, 1, 1), QDate(2020, 1, 31));
    }

    // Sets the period (and the layout version of its year).
    void Periodo(const QDate& Inicio, const QDate& Fim)
    {
        S.SetDT_INI(QDateTime(Inicio, QTime(0, 0)));
        S.SetDT_FIN(QDateTime(Fim, QTime(0, 0)));
        S.Bloco_0().Registro0000().COD_VER = VersaoDoAno(Inicio.year());
    }

    QString Arquivo() const { return Caminho(QStringLiteral("Sped.txt")); }

    // Saves the file, has the slicer read it back (failing the test when it refuses it)
    // and answers its records.
    QJsonArray Salva()
    {
        S.SaveFileTXT();
        return Fatia(Arquivo());
    }

    static QJsonArray Fatia(const QString& Arquivo)
    {
        const FatiadorSPED::TResultado r = FatiadorSPED::Executa(Arquivo);
        EXPECT_EQ(r.Saida, 0) << r.Erro.toStdString();
        return r.Registros;
    }

    // The records of one code, in file order.
    static QList<QJsonObject> DoTipo(const QJsonArray& Registros, const QString& REG)
    {
        QList<QJsonObject> r;
        for (const auto& v : Registros)
            if (v.toObject()[QStringLiteral("REG")].toString() == REG)
                r.append(v.toObject());
        return r;
    }

    // The 9900 entries as "code=count", in file order.
    static QStringList Entradas9900(const QJsonArray& Registros)
    {
        QStringList r;
        for (const QJsonObject& o : DoTipo(Registros, QStringLiteral("9900")))
            r.append(o[QStringLiteral("REG_BLC")].toString() + u'=' + o[QStringLiteral("QTD_REG_BLC")].toString());
        return r;
    }

    // The lines of the file as text (Windows-1252 read as Latin-1 is enough for codes).
    QStringList Linhas() const
    {
        QString texto = QString::fromLatin1(Le(Arquivo()));
        if (texto.endsWith(QStringLiteral("\r\n")))
            texto.chop(2);
        return texto.split(QStringLiteral("\r\n"));
    }

    // What F raises: "SPED: " and the message of a SPED exception, the message of any
    // other Exception, "índice" for a list's index error, "nada" when it raises nothing.
    static QString Mensagem(const std::function<void()>& F)
    {
        try {
            F();
        } catch (const EZIVoSPEDException& e) {
            return QStringLiteral("SPED: ") + e.Message();
        } catch (const Exception& e) {
            // The owning lists' bad-index error, as the tables of cases name it.
            if (e.Message().startsWith(QStringLiteral("Índice da lista fora dos limites")))
                return QStringLiteral("índice");
            return e.Message();
        }
        return QStringLiteral("nada");
    }

    TZIVoSPEDFiscal S;
};
