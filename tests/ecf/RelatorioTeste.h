#pragma once

// What the tests of the readings, management reports, linked vouchers and the DAV
// share: a recording driver whose width a test can change and whose report and voucher
// text is written down as text, the component on it, and the mirror's groups.

#include "ComandoTeste.h"
#include "DispositivoFalso.h"
#include "Textos.h"

// The recording driver. Report and voucher text comes in the printer's code page; it is
// written down converted back (so that on the test printer, whose recorded lines go out
// in the printer's code page, the wire gets the bytes the driver was given).
class TGravadorRelatorio : public TECFGravador {
public:
    using TECFGravador::TECFGravador;
    void SetColunas(int Valor) { fpColunas = Valor; }

    void LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP) override
    {
        TECFGravador::LinhaRelatorioGerencial(Texto(Linha), IndiceBMP);
    }
    void LinhaCupomVinculado(const QByteArray& Linha) override { TECFGravador::LinhaCupomVinculado(Texto(Linha)); }

private:
    QByteArray Texto(const QByteArray& Linha) { return DecodificarPaginaDeCodigoECF(Linha).toLatin1(); }
};

// TGravadorRelatorio is the driver of ecfTeste for the life of the object.
class RegistroRelatorio {
public:
    RegistroRelatorio()
    {
        RegistraDriverECF(ecfTeste, [](TZIVoECF* Dono) { return new TGravadorRelatorio(Dono); });
    }
    ~RegistroRelatorio() { RegistraDriverECF(ecfTeste, fsAnterior); }
    RegistroRelatorio(const RegistroRelatorio&) = delete;
    RegistroRelatorio& operator=(const RegistroRelatorio&) = delete;

private:
    TZIVoECFFabricaDriver fsAnterior = FabricaDriverECF(ecfTeste);
};

// The component on the recording driver, code page 1252 (so that the recorded texts keep
// their accents); Grupos holds the mirror's groups as "operation|lines" once Espelho()
// put the mirror in use.
class RelatorioFixture : public ::testing::Test {
protected:
    RegistroRelatorio Registro;
    TZIVoECF Ecf;
    TGravadorRelatorio* G = nullptr;
    QStringList Grupos;

    void SetUp() override
    {
        Ecf.SetModelo(ecfTeste);
        G = dynamic_cast<TGravadorRelatorio*>(Ecf.ECF());
        ASSERT_NE(G, nullptr);
        Ecf.SetPaginaDeCodigo(1252);
    }

    // The mirror in use with an empty layout (no header, item headings or footer); Grupos
    // gets the groups as the operations compose them, before rendering.
    void Espelho()
    {
        Ecf.MemoParams().clear();
        Ecf.OnBobinaAdicionaLinhas = [](const QString&, const QString&) {};
        Ecf.OnMemoGrupo = [this](const QString& Linhas, const QString& Operacao) {
            Grupos << Operacao + u'|' + Linhas;
        };
    }

    // The printer's state from the driver's opening and closing of a report on.
    void EstadoSegueRelatorio()
    {
        G->Ao(QStringLiteral("AbreRelatorioGerencial"), [this] { G->MudaEstado(estRelatorio); });
        G->Ao(QStringLiteral("FechaRelatorio"), [this] { G->MudaEstado(estLivre); });
    }

    // The lines of every report text the driver printed, in order.
    QStringList LinhasImpressas() const
    {
        const QString inicio = QStringLiteral("LinhaRelatorioGerencial(");
        const QString fim = QStringLiteral(", 0)");
        QStringList linhas;
        for (const QString& chamada : G->Chamadas())
            if (chamada.startsWith(inicio) && chamada.endsWith(fim))
                linhas += SeparaLinhas(chamada.mid(inicio.size(), chamada.size() - inicio.size() - fim.size()));
        return linhas;
    }
};
