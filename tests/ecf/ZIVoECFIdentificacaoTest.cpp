// The component's identification of the program and of the operator on the printer, and
// the item total the printer charges (rounding, truncation and the quantity adjustment),
// on the recording driver.
#include "ComandoTeste.h"

namespace {

// The component with the recording driver (its in-process port is not used here).
using Identificacao = ImpressoraInterna;

TEST_F(Identificacao, IdentificaPAFEnviaOMD5ComUmSoPrefixo)
{
    struct Caso {
        const char* MD5;
        const char* Enviado;
    };
    const Caso casos[] = {
        {"md-5:ab12", "MD-5:ab12"},  {"MD-5:ab12", "MD-5:ab12"}, {"Md5:ab12", "MD-5:ab12"},
        {"MD5ab12", "MD-5:ab12"},    {"ab12", "MD-5:ab12"},      {"", ""},
        {"   ", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.MD5);
        G->LimpaChamadas();
        Ecf.IdentificaPAF(QStringLiteral("PDV 1.0"), QString::fromLatin1(c.MD5));
        EXPECT_EQ(G->Chamadas(), QStringList(QStringLiteral("IdentificaPAF(PDV 1.0, %1)").arg(QLatin1String(c.Enviado))));
        EXPECT_EQ(Ecf.ComandoLOG(), "IdentificaPAF(PDV 1.0 , " + QByteArray(c.MD5) + ")");
        // Accepted: nothing goes to the footer.
        EXPECT_EQ(Ecf.InfoRodapeCupom()->MD5(), QString());
    }
}

TEST_F(Identificacao, IdentificaPAFRecusadoVaiParaORodape)
{
    QStringList log;
    Ecf.SetOnGravarLog([&](const QString& Linha, bool& Tratado) {
        log << Linha;
        Tratado = true;
    });
    G->Falha(QStringLiteral("IdentificaPAF"), 0, QStringLiteral("Comando não suportado"));
    Ecf.IdentificaPAF(QStringLiteral("PDV 1.0"), QStringLiteral("ab12"));  // raises nothing
    EXPECT_EQ(Ecf.InfoRodapeCupom()->MD5(), QStringLiteral("ab12"));
    EXPECT_EQ(log, QStringList(QStringLiteral(
                       "IdentificaPAF não aceito pela impressora: Comando não suportado - o MD5 vai no rodapé do cupom")));

    // The footer takes the argument as given, and drops a prefix itself.
    Ecf.IdentificaPAF(QStringLiteral("PDV 1.0"), QStringLiteral("md-5:cd34"));
    EXPECT_EQ(Ecf.InfoRodapeCupom()->MD5(), QStringLiteral("cd34"));
    EXPECT_EQ(G->Contagem(QStringLiteral("IdentificaPAF")), 2);

    // The base driver refuses too ("not implemented").
    TZIVoECF base;
    base.SetModelo(ecfNenhum);
    base.IdentificaPAF(QStringLiteral("PDV 1.0"), QStringLiteral("ef56"));
    EXPECT_EQ(base.InfoRodapeCupom()->MD5(), QStringLiteral("ef56"));
}

TEST_F(Identificacao, IdentificaPAFComNotaLegalDF)
{
    Ecf.InfoRodapeCupom()->NotaLegalDF.Imprimir = true;
    Ecf.IdentificaPAF(QStringLiteral("PDV 1.0"), QStringLiteral("ab12"));
    EXPECT_EQ(G->Chamadas(), QStringList(QStringLiteral("IdentificaPAF(, )")));
    EXPECT_EQ(Ecf.InfoRodapeCupom()->MD5(), QStringLiteral("ab12"));

    // A refusal changes nothing of that.
    G->Falha(QStringLiteral("IdentificaPAF"), 0, QStringLiteral("Recusado"));
    Ecf.IdentificaPAF(QStringLiteral("PDV 1.0"), QStringLiteral("cd34"));
    EXPECT_EQ(Ecf.InfoRodapeCupom()->MD5(), QStringLiteral("cd34"));
}

TEST_F(Identificacao, IdentificaOperadorComErroFicaPendente)
{
    G->Falha(QStringLiteral("IdentificaOperador"), 1, QStringLiteral("Recusado"));
    EXPECT_EQ(MensagemErro([&] { Ecf.IdentificaOperador(QStringLiteral("Ana")); }), QStringLiteral("Recusado"));
    EXPECT_EQ(Ecf.ComandoLOG(), QByteArray("IdentificaOperador(Ana)"));
    EXPECT_EQ(Ecf.Operador(), QString());
    // Still pending: the activation sends the operator it has.
    Ecf.Ativar();
    Ecf.IdentificaOperador(QStringLiteral("Ana"));
    EXPECT_EQ(Ecf.Operador(), QStringLiteral("Ana"));
    // No longer pending: the next activation sends nothing.
    Ecf.Desativar();
    Ecf.Ativar();
    EXPECT_EQ(G->Chamadas(), (QStringList{"IdentificaOperador(Ana)", "Ativar", "IdentificaOperador()",
                                          "IdentificaOperador(Ana)", "Desativar", "Ativar"}));
}

TEST_F(Identificacao, CalculaTotalItem)
{
    struct Caso {
        double ValorUnitario, Qtd;
        int Decimais;
        char Flag;
        bool ImpressoraArredonda, ArredondaItemMFD, ArredondaPorQtd;
        double Total;
    };
    const Caso casos[] = {
        {0.333, 3, 2, 'T', false, false, false, 0.99},
        {0.333, 3, 2, 't', true, true, false, 0.99},   // 'T' truncates whatever the printer does
        {0.333, 3, 2, 'A', false, false, false, 1.00},
        {0.333, 3, 2, 'a', false, false, false, 1.00},
        {0.333, 3, 2, ' ', false, false, false, 0.99},  // another flag follows the printer
        {0.333, 3, 2, ' ', true, false, false, 1.00},
        {0.333, 3, 2, 'X', false, true, false, 1.00},
        {0.333, 3, 2, 'T', false, false, true, 1.00},   // the quantity adjusted to 3.004
        {0.333, 3, 2, 'A', false, false, true, 1.00},   // rounding needs no adjustment
        // ABNT NBR 5891: an exact half goes to the even neighbour
        {1.005, 1, 2, 'A', false, false, false, 1.00},
        {1.015, 1, 2, 'A', false, false, false, 1.02},
        {2.675, 1, 2, 'A', false, false, false, 2.68},
        {1.00500000001, 1, 2, 'A', false, false, false, 1.00},  // within the tolerance
        {1.0050001, 1, 2, 'A', false, false, false, 1.01},      // past it
        {0.125, 1, 2, 'A', false, false, false, 0.12},
        // truncation on decimal digits, not on the binary product
        {0.29, 1, 2, 'T', false, false, false, 0.29},
        {0.7, 3, 2, 'T', false, false, false, 2.10},
        {1.15, 100, 2, 'T', false, false, false, 115.00},
        {0.3333, 3, 3, 'T', false, false, false, 0.999},
        {2.5, 1.5, 0, 'T', false, false, false, 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.ValorUnitario << " x " << c.Qtd << ' ' << c.Decimais << " '" << c.Flag
                                        << "' " << c.ImpressoraArredonda << c.ArredondaItemMFD << c.ArredondaPorQtd);
        G->Responde(QStringLiteral("Arredonda"), c.ImpressoraArredonda);
        Ecf.SetArredondaItemMFD(c.ArredondaItemMFD);
        Ecf.SetArredondaPorQtd(c.ArredondaPorQtd);
        EXPECT_EQ(Ecf.CalculaTotalItem(c.ValorUnitario, c.Qtd, c.Decimais, QChar(c.Flag)), c.Total);
    }
}

TEST_F(Identificacao, ArredondarPorQtd)
{
    struct Caso {
        double Qtd, ValorUnitario;
        int Precisao, DecimaisQtd;
        double Resultado;
    };
    const Caso casos[] = {
        {3, 0.333, -2, 3, 3.004},  // 99 -> 100 at the fourth step
        {3, 0.333, -2, 2, 3.01},
        {1, 0.995, -2, 0, 1},      // the step passes the target: back one step
        {2, 0.5, -2, 3, 2},        // already exact
        {3, 0.332, -2, 3, 3.013},  // 3.012 x 0.332 = 0.999984 still cuts to 0.99
        {123456789012345, 0.005, -2, 3, 123456789012345},  // a step too small for the quantity ends it
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.Qtd << " x " << c.ValorUnitario << ' ' << c.Precisao << ' '
                                        << c.DecimaisQtd);
        Ecf.SetDecimaisQtd(c.DecimaisQtd);
        double qtd = c.Qtd;
        Ecf.ArredondarPorQtd(qtd, c.ValorUnitario, c.Precisao);
        EXPECT_EQ(qtd, c.Resultado);
    }
}

}  // namespace
