/*
 * Compares TZIVoValidador with numbers generated by a Python script. Each line brings a type and a
 * number; the number must validate, and must fail with each of the nine other last digits. Counts
 * by type and by GTIN length show that the sample covered them.
 */
#include "Oraculos.h"
#include "ZIVoValidador.h"

#include <QMap>
#include "ImpressaoQt.h"

#include <gtest/gtest.h>

// Random CPFs, CNPJs, GTINs and card numbers with check digits from
// python3-stdnum validate; any other last digit makes them fail.
TEST(Stdnum, DocumentosComDigitosDoOraculo)
{
    const QStringList Linhas =
        Oraculos::Executa(QStringLiteral("/usr/bin/python3"),
                          {Oraculos::Script(QStringLiteral("stdnum_oraculo.py")), QStringLiteral("2500"),
                           QStringLiteral("20240611")});
    // A little under the 2500 requested for each type is accepted. An empty list from a failed run
    // stops here.
    ASSERT_GE(Linhas.size(), 4 * 2400);

    const QMap<QString, TZIVoValTipoDocto> Tipos = {{QStringLiteral("CPF"), docCPF},
                                                     {QStringLiteral("CNPJ"), docCNPJ},
                                                     {QStringLiteral("GTIN"), docGTIN},
                                                     {QStringLiteral("CARTAO"), docCartaoCredito}};
    QMap<QString, int> PorTipo;
    QMap<int, int> GTINPorTamanho;
    // Reused for the whole sample, so a result must not depend on the document checked before.
    TZIVoValidador V;
    for (const QString& Linha : Linhas) {
        const QString Tipo = Linha.section(QLatin1Char(' '), 0, 0);
        const QString Numero = Linha.section(QLatin1Char(' '), 1, 1);
        ASSERT_TRUE(Tipos.contains(Tipo)) << Linha.toStdString();
        ++PorTipo[Tipo];
        if (Tipo == QLatin1String("GTIN"))
            ++GTINPorTamanho[Numero.size()];

        V.SetTipoDocto(Tipos.value(Tipo));
        V.SetDocumento(Numero);
        EXPECT_TRUE(V.Validar()) << Linha.toStdString() << ": " << V.MsgErro().toStdString();
        const int Ultimo = Numero.back().digitValue();
        for (int Outro = 1; Outro <= 9; ++Outro) {
            V.SetDocumento(Numero.chopped(1) + QString::number((Ultimo + Outro) % 10));
            EXPECT_FALSE(V.Validar()) << V.Documento().toStdString();
        }
    }
    for (const QString& Tipo : Tipos.keys())
        EXPECT_GE(PorTipo.value(Tipo), 2400) << Tipo.toStdString();
    // GTINs come in four lengths, and a total by type would not reveal a missing one.
    for (int Tamanho : {8, 12, 13, 14})
        EXPECT_GT(GTINPorTamanho.value(Tamanho), 400) << Tamanho;
}
