#pragma once

// Shared by the tests of the PAF-ECF records: the independent slicer paf/fatiador.py
// (positions transcribed from the published layouts) that reads a file back field by
// field, and a fixture with a component saving into the test's folder.

#include "PastaTeste.h"
#include "paf/ZIVoPAF.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace FatiadorPAF {

// One expected line: its record type and all its fields after the type, in layout order.
struct TLinha {
    QString Tipo;
    QStringList Campos;
};

// Text left-aligned in n characters, filled with blanks; with '?' as marker, every blank '?'.
inline QString E(const char* Texto, int n, QChar Marca = u' ')
{
    QString t = QString::fromUtf8(Texto).leftJustified(n, u' ', true);
    if (Marca == u'?')
        t.replace(u' ', u'?');
    return t;
}

// The slicer's lines of Arquivo: [{"tipo", "tamanho", "campos": [[name, text], ...]}].
inline QJsonArray Fatia(const QString& Arquivo)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(PDV_DADOS_FISCAIS "/paf/fatiador.py"), Arquivo});
    const bool terminou = p.waitForFinished(30000);
    EXPECT_TRUE(terminou && p.exitCode() == 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// Every line of Arquivo, sliced, equals Esperadas field by field.
inline void Confere(const QString& Arquivo, const QList<TLinha>& Esperadas)
{
    const QJsonArray linhas = Fatia(Arquivo);
    ASSERT_EQ(linhas.size(), Esperadas.size());
    for (int i = 0; i < linhas.size(); ++i) {
        const QJsonObject linha = linhas[i].toObject();
        const TLinha& esperada = Esperadas[i];
        SCOPED_TRACE(QStringLiteral("line %1, %2").arg(i + 1).arg(esperada.Tipo).toStdString());
        ASSERT_EQ(linha[QStringLiteral("tipo")].toString(), esperada.Tipo);
        const QJsonArray campos = linha[QStringLiteral("campos")].toArray();
        ASSERT_EQ(campos.size(), esperada.Campos.size());
        for (int c = 0; c < campos.size(); ++c) {
            const QJsonArray campo = campos[c].toArray();
            EXPECT_EQ(campo[1].toString(), esperada.Campos[c]) << campo[0].toString().toStdString();
        }
    }
}

}  // namespace FatiadorPAF

// A component that saves into the test's folder, unsigned, its content checks gathered
// in Erros.
class PAFTeste : public PastaTeste {
protected:
    TZIVoPAF PAF;
    QStringList Erros;

    void SetUp() override
    {
        PAF.SetPath(Pasta.path());
        PAF.SetAssinarArquivo(false);
        PAF.SetOnError([this](const QString& M) { Erros.append(M); });
    }

    // The lines Escreve adds to Escritor, saved into Nome by the writer's own SaveToFile
    // (as the DAV report does), its checks gathered in Erros.
    QString Salva(TZIVoTXTClass& Escritor, const char* Nome, const std::function<void()>& Escreve)
    {
        Escritor.OnError = [this](const QString& M) { Erros.append(M); };
        Escritor.SetNomeArquivo(Caminho(QString::fromUtf8(Nome)));
        Escritor.Reset();
        Escreve();
        Escritor.SaveToFile();
        return Escritor.NomeArquivo();
    }

    // Type ("U1", "R01") and length of each line, as awk reads the file.
    QString Linhas(const QString& Arquivo) const
    {
        return QString::fromLatin1(Sh(QStringLiteral("tr -d '\\r' < '%1' | awk '{ print substr($0, 1, /^R0/ ? 3 : 2), "
                                                     "length($0) }'")
                                          .arg(Arquivo)));
    }
};
