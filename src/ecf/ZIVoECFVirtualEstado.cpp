// The virtual printer's state file, its default tables and the tables' preparation.

#include "ZIVoECFVirtual.h"
#include "ZIVoECFVirtualInterno.h"

#include "ArquivoSeguro.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "Decimal.h"
#include "Exception.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoECF.h"
#include "ZIVoECFDocumentoInterno.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

using ZIVoECFDocumento::Arredonda2;
using namespace ZIVoECFVirtualInterno;

// ---- the state file

void TZIVoECFVirtualClass::LeArqINI()
{
    Loga(QStringLiteral("LeArqINI"));
    // CarregaArquivoEstado and SalvaArquivoEstado use this field as it stands, so it has to be
    // filled before either runs.
    if (fpNomeArqINI.isEmpty())
        fpNomeArqINI = NomeArqINIPadrao();
    QStringList linhas;
    bool tratado = false;
    // A handler that sets tratado supplies the whole state itself and the disk is not touched. If
    // it leaves tratado false, lines it added are lost, because CarregaArquivoEstado assigns the
    // list anew instead of appending.
    if (QuandoLerArqINI)
        QuandoLerArqINI(linhas, tratado);
    if (!tratado)
        CarregaArquivoEstado(linhas);
    INItoClass(linhas);
}

// Turns the fields and tables into INI lines first and only then offers them to the handler, which
// can take over the storage by setting tratado. Otherwise the lines go to the local file.
void TZIVoECFVirtualClass::GravaArqINI()
{
    Loga(QStringLiteral("GravaArqINI"));
    if (fpNomeArqINI.isEmpty())
        fpNomeArqINI = NomeArqINIPadrao();
    QStringList linhas;
    ClasstoINI(linhas);
    bool tratado = false;
    if (QuandoGravarArqINI)
        QuandoGravarArqINI(linhas, tratado);
    if (!tratado)
        SalvaArquivoEstado(linhas);
}

// A missing file is not an error: CriarMemoriaInicial builds the default tables and saves them
// through GravaArqINI, so the file normally exists by the time it is opened below and is read back
// like any other.
void TZIVoECFVirtualClass::CarregaArquivoEstado(QStringList& ConteudoINI)
{
    const QString arquivo = CaminhoLocal(fpNomeArqINI);
    if (!QFile::exists(arquivo))
        CriarMemoriaInicial();
    QFile f(arquivo);
    if (!f.exists()) {
        // A QuandoGravarArqINI handler kept the first state: it is the one in memory.
        ClasstoINI(ConteudoINI);
        return;
    }
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível ler o arquivo %1").arg(arquivo));
    // The code page must stay the same as in SalvaArquivoEstado, or accented descriptions would
    // change between a save and the next load.
    ConteudoINI = SeparaLinhas(DecodificaPagina(f.readAll(), cpSistema));
}

void TZIVoECFVirtualClass::SalvaArquivoEstado(const QStringList& ConteudoINI)
{
    const QString arquivo = CaminhoLocal(fpNomeArqINI);
    QByteArray bytes;
    for (const QString& linha : ConteudoINI)
        bytes += CodificaPagina(linha, cpSistema) + "\r\n";
    // A new file replaces the old one only once complete: a crash leaves one or the other.
    QSaveFile f(arquivo);
    // The order of the tests matters: a failed open or a short write throws before
    // ConfirmaGravacao is reached, so an incomplete file never takes the place of the old one.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !ConfirmaGravacao(f))
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1").arg(arquivo));
}

// One list of keys serves both directions, so a key cannot be written under one name and read
// under another. Grava true copies fields to Ini, false copies Ini to fields. A new persistent
// field needs just one line here.
void TZIVoECFVirtualClass::TrocaVariaveis(TIniFile& Ini, bool Grava)
{
    // When reading, the field's current value is passed as the default, so a key absent from an
    // older file leaves the field as it was instead of zeroing it. The two helpers below work the
    // same way.
    auto inteiro = [&](const char* Chave, int& Valor) {
        if (Grava)
            Ini.WriteInteger(Variaveis, QLatin1String(Chave), Valor);
        else
            Valor = Ini.ReadInteger(Variaveis, QLatin1String(Chave), Valor);
    };
    auto numero = [&](const char* Chave, double& Valor) {
        if (Grava)
            Ini.WriteFloat(Variaveis, QLatin1String(Chave), Valor);
        else
            Valor = Ini.ReadFloat(Variaveis, QLatin1String(Chave), Valor);
    };
    auto texto = [&](const char* Chave, QString& Valor) {
        if (Grava)
            Ini.WriteString(Variaveis, QLatin1String(Chave), Valor);
        else
            Valor = Ini.ReadString(Variaveis, QLatin1String(Chave), Valor);
    };

    // The helper needs an int to refer to, so the enum passes through a local. When writing, the
    // same value simply comes back.
    int estado = int(fpEstado);
    inteiro("Estado", estado);
    if (estado >= estNaoInicializada && estado <= estNaoFiscal)  // another number keeps the state
        fpEstado = TZIVoECFEstado(estado);
    inteiro("NumCupom", fpNumCupom);
    inteiro("NumGNF", fpNumGNF);
    inteiro("NumGRG", fpNumGRG);
    inteiro("NumCDC", fpNumCDC);
    inteiro("NumCER", fpNumCER);
    numero("GrandeTotal", fpGrandeTotal);
    numero("VendaBruta", fpVendaBruta);
    inteiro("NumCCF", fpNumCCF);
    const QString dia = QStringLiteral("DiaMovimento");
    // Only the date is stored: a movement opened on 05/03/2024 at 14:30 loses its time of day
    // after a save and a load.
    if (Grava)
        Ini.WriteString(Variaveis, dia, FormatDateTime(QStringLiteral("dd/mm/yyyy"), fpDiaMovimento));
    else
        fpDiaMovimento = Ini.ReadDateTime(Variaveis, dia, fpDiaMovimento);
    const QString verao = QStringLiteral("HorarioVerao");
    if (Grava)
        Ini.WriteBool(Variaveis, verao, fpHorarioVerao);
    else
        fpHorarioVerao = Ini.ReadBool(Variaveis, verao, fpHorarioVerao);
    inteiro("ReducoesZ", fpReducoesZ);
    inteiro("LeiturasX", fpLeiturasX);
    inteiro("COOInicial", fpCOOInicial);
    inteiro("COOFinal", fpCOOFinal);
    inteiro("CuponsCancelados", fpCuponsCancelados);
    numero("CuponsCanceladosTotal", fpCuponsCanceladosTotal);
    numero("CuponsCanceladosTotalISSQN", fpCuponsCanceladosTotalISSQN);
    inteiro("CNFCancelados", fpCNFCancelados);
    numero("CNFCanceladosTotal", fpCNFCanceladosTotal);
    inteiro("CuponsCanceladosEmAberto", fpCuponsCanceladosEmAberto);
    numero("CuponsCanceladosEmAbertoTotal", fpCuponsCanceladosEmAbertoTotal);
    numero("CuponsCanceladosEmAbertoTotalISSQN", fpCuponsCanceladosEmAbertoTotalISSQN);
    numero("TotalDescontos", fpTotalDescontos);
    numero("TotalAcrescimos", fpTotalAcrescimos);
    numero("TotalDescontosISSQN", fpTotalDescontosISSQN);
    numero("TotalAcrescimosISSQN", fpTotalAcrescimosISSQN);
    // The operator goes through its getter and setter, not a field, so SetOperador also runs on a
    // save, with the value it already had.
    QString operador = Operador();
    texto("Operador", operador);
    SetOperador(operador);
    texto("PAF", fpPAF);
}

// Scalars are read first, then the four tables, then the coupon. The qualified TZIVoECFClass calls
// run the base versions even if a derived class overrides them, and the lists must exist
// afterwards because the lambdas use them unchecked.
void TZIVoECFVirtualClass::INItoClass(const QStringList& ConteudoINI)
{
    Loga(QStringLiteral("INItoClass"));
    TIniFile ini = TIniFile::DoTexto(ConteudoINI.join(QStringLiteral("\r\n")));
    TrocaVariaveis(ini, false);

    TZIVoECFClass::CarregaFormasPagamento();
    // Section name and the number 2 must match the GravaRegistros call in ClasstoINI, or the saved
    // records would not be found again.
    LeRegistros(ini, QStringLiteral("Formas_Pagamento"), 2,
                [&](const QString& Linha) { fpFormasPagamento->New()->SetAsString(Linha); });
    TZIVoECFClass::CarregaRelatoriosGerenciais();
    LeRegistros(ini, QStringLiteral("Relatorios_Gerenciais"), 2, [&](const QString& Linha) {
        auto* relatorio = new TZIVoECFRelatorioGerencial;
        fpRelatoriosGerenciais->Add(relatorio);
        relatorio->SetAsString(Linha);
    });
    TZIVoECFClass::CarregaComprovantesNaoFiscais();
    LeRegistros(ini, QStringLiteral("Comprovantes_nao_Fiscais"), 2, [&](const QString& Linha) {
        auto* cnf = new TZIVoECFComprovanteNaoFiscal;
        fpComprovantesNaoFiscais->Add(cnf);
        cnf->SetAsString(Linha);
    });
    TZIVoECFClass::CarregaAliquotas();
    LeRegistros(ini, QStringLiteral("Aliquotas"), 2,
                [&](const QString& Linha) { fpAliquotas->New()->SetAsString(Linha); });

    fpCupom->LoadFromINI(ini);
}

void TZIVoECFVirtualClass::ClasstoINI(QStringList& ConteudoINI)
{
    Loga(QStringLiteral("ClasstoINI"));
    // Starting from empty text means that the result holds just what is written here; keys or
    // records left in an earlier file do not survive a save.
    TIniFile ini = TIniFile::DoTexto(QString());
    TrocaVariaveis(ini, true);
    fpCupom->SaveToINI(ini);

    GravaRegistros(ini, QStringLiteral("Formas_Pagamento"), 2, fpFormasPagamento.get());
    GravaRegistros(ini, QStringLiteral("Relatorios_Gerenciais"), 2, fpRelatoriosGerenciais.get());
    GravaRegistros(ini, QStringLiteral("Comprovantes_nao_Fiscais"), 2, fpComprovantesNaoFiscais.get());
    GravaRegistros(ini, QStringLiteral("Aliquotas"), 2, fpAliquotas.get());

    ConteudoINI = ini.GetStrings();
}

void TZIVoECFVirtualClass::CriaAliquotasPadrao()
{
    fpAliquotas = std::make_unique<TZIVoECFAliquotas>();
    for (const char* indice : {"F1", "I1", "N1", "FS1", "IS1", "NS1"}) {
        TZIVoECFAliquota* a = fpAliquotas->New();
        a->SetIndice(QLatin1String(indice));
        // Count already includes the rate just added: F1, I1 and N1 see 1 to 3 and get T, while
        // FS1, IS1 and NS1 see 4 to 6 and get S. Reordering the list would therefore change the
        // types.
        a->SetTipo(fpAliquotas->Count() > 3 ? u'S' : u'T');
    }
}

void TZIVoECFVirtualClass::CriaFormasPagamentoPadrao()
{
    fpFormasPagamento = std::make_unique<TZIVoECFFormasPagamento>();
    for (const auto& [indice, descricao] : {std::pair{"00", "TROCO"}, std::pair{"01", "DINHEIRO"}}) {
        TZIVoECFFormaPagamento* f = fpFormasPagamento->New();
        f->SetIndice(QLatin1String(indice));
        f->SetDescricao(QLatin1String(descricao));
        f->SetPermiteVinculado(false);
    }
}

// Fills the four tables with their defaults and saves them at once. An existing serial number is
// kept.
void TZIVoECFVirtualClass::CriarMemoriaInicial()
{
    Loga(QStringLiteral("CriarMemoriaInicial"));
    // On 5 March 2024 at 14:07:09 this gives ZIVO01NF050324140709 and a trailing space, 21
    // characters in all.
    if (fpNumSerie.isEmpty())
        fpNumSerie = QStringLiteral("ZIVO01NF") + FormatDateTime(QStringLiteral("ddmmyyhhnnss"), Agora()) + u' ';
    CriaAliquotasPadrao();
    CriaFormasPagamentoPadrao();

    fpRelatoriosGerenciais = std::make_unique<TZIVoECFRelatoriosGerenciais>();
    auto* relatorio = new TZIVoECFRelatorioGerencial;
    relatorio->SetIndice(QStringLiteral("01"));
    relatorio->SetDescricao(QStringLiteral("DIVERSOS"));
    fpRelatoriosGerenciais->Add(relatorio);

    fpComprovantesNaoFiscais = std::make_unique<TZIVoECFComprovantesNaoFiscais>();
    for (const auto& [indice, descricao] : {std::pair{"01", "SANGRIA"}, std::pair{"02", "SUPRIMENTO"}}) {
        auto* cnf = new TZIVoECFComprovanteNaoFiscal;
        cnf->SetIndice(QLatin1String(indice));
        cnf->SetDescricao(QLatin1String(descricao));
        fpComprovantesNaoFiscais->Add(cnf);
    }
    GravaArqINI();
}

// Upgrades tables loaded in an older layout, keeping their totals. Tables already in the current
// layout are left alone and cause no save, so repeated calls are harmless.
void TZIVoECFVirtualClass::PreparaTabelas()
{
    fpMFD = true;

    const TZIVoECFAliquotas* aliquotas = fpAliquotas.get();
    const int nAliquotas = aliquotas ? aliquotas->Count() : 0;
    // The count is tested first, so a null or short table never reaches Objects(3) to Objects(5).
    const bool aliquotasEmDia = nAliquotas >= 6 && aliquotas->Objects(3)->Indice() == QLatin1String("FS1") &&
                                aliquotas->Objects(4)->Indice() == QLatin1String("IS1") &&
                                aliquotas->Objects(5)->Indice() == QLatin1String("NS1");
    if (!aliquotasEmDia) {
        // The old table is moved out, not dropped, because CriaAliquotasPadrao replaces
        // fpAliquotas while its entries are still to be copied.
        const std::unique_ptr<TZIVoECFAliquotas> antigas = std::move(fpAliquotas);
        CriaAliquotasPadrao();
        for (int i = 0; i < nAliquotas; ++i) {
            const TZIVoECFAliquota* antiga = antigas->Objects(i);
            // The first three entries are matched by position: only their totals move into F1, I1
            // and N1.
            if (i < 3) {
                fpAliquotas->Objects(i)->SetTotal(antiga->Total());
                continue;
            }
            auto* copia = new TZIVoECFAliquota;
            copia->Assign(*antiga);
            // Later entries are renumbered after the six defaults. With five old rates, the fourth
            // becomes 07 and the fifth 08.
            copia->SetIndice(ZerosEsquerdaMinimo(fpAliquotas->Count() + 1, 2));
            fpAliquotas->Add(copia);
        }
        GravaArqINI();
    }

    const TZIVoECFFormasPagamento* formas = fpFormasPagamento.get();
    const int nFormas = formas ? formas->Count() : 0;
    // Entry 00, the change given, must come first. The count test also guards Objects(0) against a
    // null or empty table.
    if (nFormas < 2 || formas->Objects(0)->Indice() != QLatin1String("00")) {
        const std::unique_ptr<TZIVoECFFormasPagamento> antigas = std::move(fpFormasPagamento);
        CriaFormasPagamentoPadrao();
        // The old first entry is merged into DINHEIRO at position 1, and the rest follow with
        // their own indexes. Old entries 01 with 50.00 and 02 become 00, 01 with 50.00 and 02.
        if (nFormas > 0)
            fpFormasPagamento->Objects(1)->SetTotal(antigas->Objects(0)->Total());
        for (int i = 1; i < nFormas; ++i) {
            auto* copia = new TZIVoECFFormaPagamento;
            copia->Assign(*antigas->Objects(i));
            fpFormasPagamento->Add(copia);
        }
        // Each table is saved by its own block, so an interruption between the two leaves a file
        // in which only the payment table still needs converting.
        GravaArqINI();
    }
}

