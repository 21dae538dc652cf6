// The Bematech driver's tables: tax rates, payment methods, management reports,
// non-fiscal receipt kinds and the block of partial totalisers.

#include "ZIVoECFBematech.h"

#include "CamposECF.h"
#include "Decimal.h"
#include "Textos.h"
#include "ProtocoloSerial.h"

// Reads the printer's tables into the lists kept by the base class and sends new entries to the
// printer. The load methods run the base method first, cut fixed-width records out of a binary
// reply, and turn BCD fields into numbers through ValorDeDigitos. The totals of tax rates and of
// the "SA" and "SU" kinds come from another source, the block cached in fsTotalizadoresParciais,
// which ValorParcial slices. Slot numbers become two-digit indexes, so a blank slot is skipped
// without renumbering the ones after it. After programming, tax rates and management reports are
// read back from the printer, while payment methods and receipt kinds are added to the list
// locally.
double TZIVoECFBematech::ValorDeDigitos(const QString& Digitos, int Decimais, int Arredonda)
{
    if (Digitos.isEmpty())
        return 0;
    // A field with a non-digit, such as unprogrammed memory, counts as zero instead of raising an
    // error.
    for (QChar c : Digitos)
        if (!c.isDigit())
            return 0;
    QString texto = Digitos;
    if (Decimais > 0) {
        // Padding to Decimais + 1 keeps a digit before the point: with two decimals "5" becomes
        // "005" and then "0.05", while "1234" becomes "12.34" directly.
        if (texto.size() <= Decimais)
            texto = ZerosEsquerda(texto, Decimais + 1);
        texto.insert(texto.size() - Decimais, u'.');
    }
    return ArredondaDecimais(texto.toDouble(), Arredonda, raMeioAcima);
}

// Returns the whole block of totalisers, asking the printer just when the cache is empty. An empty
// reply is therefore not remembered, and the next call asks again.
QByteArray TZIVoECFBematech::LerTotalizadoresParciais()
{
    if (fsTotalizadoresParciais.isEmpty()) {
        if (fpMFD || fs25MFD)
            fsTotalizadoresParciais = Comando("W", 436, 5);
        else
            fsTotalizadoresParciais = Comando(QByteArray(1, 0x1B), 219, 15);
    }
    return fsTotalizadoresParciais;
}

// Posicao is a 1-based byte position in the block. Seven BCD bytes give 14 digits, the last two
// being decimals; position 8 reads bytes 7 to 13 counted from zero.
double TZIVoECFBematech::ValorParcial(int Posicao)
{
    return ValorDeDigitos(BCDParaDigitos(LerTotalizadoresParciais().mid(Posicao - 1, 7)), 2, 2);
}

// ---- tax rates

void TZIVoECFBematech::CarregaAliquotas()
{
    // Both replies are fetched before the base method runs, so an exchange that throws leaves
    // before this load touches the list.
    const QByteArray flags = RetornaInfoECF(QStringLiteral("29"));
    const int a = flags.size() > 0 ? quint8(flags.at(0)) : 0;
    const int b = flags.size() > 1 ? quint8(flags.at(1)) : 0;
    const QString digitos = BCDParaDigitos(Comando(QByteArray(1, 0x1A), 33).mid(1));

    TZIVoECFClass::CarregaAliquotas();
    QList<double> valores;
    // Four digits make one rate, so "1800" is 18.00. The second condition stops at the end of a
    // short reply.
    for (int i = 0; i < 16 && i * 4 < digitos.size(); ++i)
        valores.append(ValorDeDigitos(digitos.mid(i * 4, 4), 2, 2));
    // n ends as the last slot with a non-zero rate. Zero slots below it are still added, which
    // keeps list position and printer slot in step; LerTotaisAliquota depends on that.
    int n = 0;
    for (int i = 0; i < valores.size(); ++i)
        if (valores.at(i) > 0)
            n = i + 1;
    for (int i = 1; i <= n; ++i) {
        TZIVoECFAliquota* aliq = fpAliquotas->New();
        aliq->SetIndice(Indice2(i));
        aliq->SetAliquota(valores.at(i - 1));
        // The flags run from the high bit down: rate 1 is bit 7 of the first byte, rate 8 its bit
        // 0, rate 9 bit 7 of the second byte and rate 16 its bit 0.
        const bool iss = i <= 8 ? (a & (1 << (8 - i))) : (b & (1 << (16 - i)));
        if (iss)
            aliq->SetTipo(u'S');
    }
}

void TZIVoECFBematech::LerTotaisAliquota()
{
    if (!fpAliquotas)
        CarregaAliquotas();
    // Dropping the cached block forces a fresh read; otherwise the totals would be those of the
    // earlier query.
    fsTotalizadoresParciais.clear();
    LerTotalizadoresParciais();
    // Rate totals are stored back to back from position 1, seven bytes apart, so list entry 2 (the
    // third rate) starts at position 15.
    for (int n = 0; n < fpAliquotas->Count(); ++n)
        fpAliquotas->Objects(n)->SetTotal(ValorParcial(1 + 7 * n));
}

void TZIVoECFBematech::ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao)
{
    const QByteArray campo = CampoNumerico(Aliquota, 2, 4);
    Comando(QByteArray(1, 0x07) + campo + (Tipo.toUpper() == u'S' ? "1" : "0"), 0);
    // Reading the table back gives the new rate the slot the printer chose for it.
    CarregaAliquotas();
}

// AliquotaICMS is both input and output: it is normalised before the base lookup and rewritten for
// the printer after it. "t7" is looked up as "T07".
TZIVoECFAliquota* TZIVoECFBematech::AchaICMSAliquota(QString& AliquotaICMS)
{
    if (AliquotaICMS.startsWith(u'T', Qt::CaseInsensitive))
        AliquotaICMS = QStringLiteral("T") + ZerosEsquerda(AliquotaICMS.mid(1, 2), 2);
    TZIVoECFAliquota* r = TZIVoECFClass::AchaICMSAliquota(AliquotaICMS);
    if (!AliquotaICMS.isEmpty()) {
        const QChar letra = AliquotaICMS.at(0);
        if (letra == u'F' || letra == u'I' || letra == u'N') {
            // Exempt-style codes become two letters: "FS" turns into "SF", while "F" or "FF" turns
            // into "FF". This changes the text alone, not the entry already found in r.
            if (AliquotaICMS.size() > 1 && AliquotaICMS.at(1) == u'S')
                AliquotaICMS = QString(u'S') + letra;
            else
                AliquotaICMS = QString(2, letra);
        }
    }
    return r;
}

// ---- payment methods

void TZIVoECFBematech::CarregaFormasPagamento()
{
    TZIVoECFClass::CarregaFormasPagamento();
    if (fs25MFD) {
        const QByteArray r = RetornaInfoECF(QStringLiteral("49"));
        for (int i = 1; i <= 20; ++i) {
            // Names fill the first 320 bytes, 16 per slot. The seven-byte totals follow at offset
            // 320, and the flag of slot i is at offset 600 + i - 1.
            const QString descricao = Trim(DecodificarPaginaDeCodigoECF(r.mid(16 * i - 16, 16)));
            if (descricao.isEmpty())
                continue;
            TZIVoECFFormaPagamento* fpg = fpFormasPagamento->New();
            fpg->SetIndice(Indice2(i));
            fpg->SetDescricao(descricao);
            // Slot 1 never permits linking, and the size test keeps a short reply from being read
            // past its end.
            fpg->SetPermiteVinculado(i >= 2 && 600 + i <= r.size() && r.at(600 + i - 1) == 'U');
            fpg->SetTotal(ValorDeDigitos(BCDParaDigitos(r.mid(7 * i + 314 - 1, 7)), 2, 4));
        }
    } else {
        const QByteArray r = RetornaInfoECF(QStringLiteral("32"));
        for (int i = 1; i <= 50; ++i) {
            // In this layout the names start at offset 1 and the ten-byte totals at offset 833,
            // with four decimals instead of two.
            const QString descricao = Trim(DecodificarPaginaDeCodigoECF(r.mid(16 * i - 14 - 1, 16)));
            if (descricao.isEmpty())
                continue;
            TZIVoECFFormaPagamento* fpg = fpFormasPagamento->New();
            fpg->SetIndice(Indice2(i));
            fpg->SetDescricao(descricao);
            fpg->SetPermiteVinculado(i > 1);
            fpg->SetTotal(ValorDeDigitos(BCDParaDigitos(r.mid(10 * i + 824 - 1, 10)), 4, 4));
        }
    }
}

// Names and totals arrive in the same reply, so refreshing the totals means rebuilding the list.
void TZIVoECFBematech::LerTotaisFormaPagamento() { CarregaFormasPagamento(); }

// Descricao is rewritten in place: padded to 16 bytes for the command, then replaced by the
// description of the entry at the index the printer returned. Without a usable index it stays
// padded.
void TZIVoECFBematech::ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao)
{
    Descricao = Ajusta(Descricao, 16);
    QByteArray flag;
    bool vinculado = true;
    if (fs25MFD) {
        flag = PermiteVinculado ? "1" : "2";
        vinculado = PermiteVinculado;
    }
    const QString bcd = BCDParaDigitos(Comando("G" + Descricao + flag, 2));
    // Takes the low half of each reply byte, so the characters "05" (hex 30 35, digits "3035")
    // give index "05".
    const QString indice = bcd.size() >= 4 ? QString(bcd.at(1)) + bcd.at(3) : QString();
    if (indice.toInt() > 0 && fpFormasPagamento) {
        TZIVoECFFormaPagamento* fpg = AchaFPGIndice(indice);
        if (!fpg) {
            fpg = fpFormasPagamento->New();
            fpg->SetIndice(indice);
            fpg->SetDescricao(Trim(DecodificarPaginaDeCodigoECF(Descricao)));
            fpg->SetPermiteVinculado(vinculado);
        }
        Descricao = CodificarPaginaDeCodigoECF(fpg->Descricao());
    }
}

TZIVoECFFormaPagamento* TZIVoECFBematech::AchaFPGDescricao(const QString& Descricao, bool BuscaExata,
                                                           bool IgnorarCase, bool IgnorarAcentos)
{
    QString procura = Descricao;
    // On these models the search itself sends the "G" command through ProgramaFormaPagamento, so a
    // lookup talks to the printer and may add an entry to the list. The base search then uses the
    // text that came back.
    if (!fs25MFD) {
        QByteArray bytes = CodificarPaginaDeCodigoECF(Descricao);
        ProgramaFormaPagamento(bytes, true, QString());
        procura = DecodificarPaginaDeCodigoECF(bytes);
    }
    return TZIVoECFClass::AchaFPGDescricao(procura, BuscaExata, IgnorarCase, IgnorarAcentos);
}

// ---- management reports

void TZIVoECFBematech::CarregaRelatoriosGerenciais()
{
    TZIVoECFClass::CarregaRelatoriosGerenciais();
    if (!fpMFD)
        return;
    try {
        const QByteArray r = RetornaInfoECF(QStringLiteral("51"));
        for (int i = 1; i <= 30; ++i) {
            // Each 19-byte record holds a two-byte BCD counter and a 17-byte name; bytes 01 23
            // give the counter 123. A second byte of FF marks a slot to skip.
            const QByteArray registro = r.mid(19 * (i - 1), 19);
            const QString descricao = Trim(DecodificarPaginaDeCodigoECF(registro.mid(2, 17)));
            if (descricao.isEmpty() || (registro.size() > 1 && quint8(registro.at(1)) == 0xFF))
                continue;
            auto* rg = new TZIVoECFRelatorioGerencial;
            rg->SetIndice(Indice2(i));
            rg->SetDescricao(descricao);
            rg->SetContador(BCDParaDigitos(registro.left(2)).toInt());
            fpRelatoriosGerenciais->Add(rg);
        }
    } catch (...) {
        // A half-filled list must not pass for a complete one, so it is discarded before the error
        // goes on.
        fpRelatoriosGerenciais.reset();
        throw;
    }
}

void TZIVoECFBematech::LerTotaisRelatoriosGerenciais() { CarregaRelatoriosGerenciais(); }

void TZIVoECFBematech::ProgramaRelatorioGerencial(QByteArray& Descricao, const QString& Posicao)
{
    CarregaRelatoriosGerenciais();
    Descricao = Descricao.trimmed();
    const QString texto = DecodificarPaginaDeCodigoECF(Descricao);
    if (!fpMFD)
        throw EZIVoECFErro(QStringLiteral("Impressoras sem MFD não suportam Programação de Relatórios Gerenciais"));
    if (AchaRGDescricao(texto, true, true))
        throw EZIVoECFErro(QStringLiteral("Relatório Gerencial (%1) já existe.").arg(texto));
    bool ok = false;
    int pos = Trim(Posicao).toInt(&ok);
    // A position that is not a number from 2 to 30 starts a search for the first index missing
    // from the list. Slot 1 is neither accepted nor picked.
    if (!ok || pos < 2 || pos > 30) {
        pos = 0;
        for (int i = 2; i <= 30 && pos == 0; ++i)
            if (!AchaRGIndice(Indice2(i)))
                pos = i;
        if (pos == 0)
            throw EZIVoECFErro(QStringLiteral("Não há espaço para programar novos RGs"));
    }
    Comando("R" + Indice2(pos).toLatin1() + Ajusta(Descricao, 17), 0);
    CarregaRelatoriosGerenciais();
}

// ---- non-fiscal receipt kinds

void TZIVoECFBematech::CarregaComprovantesNaoFiscais()
{
    TZIVoECFClass::CarregaComprovantesNaoFiscais();
    try {
        const QByteArray r = RetornaInfoECF(QStringLiteral("33"));
        int k = 0;
        for (qsizetype pos = 0; pos < r.size(); pos += 31) {
            ++k;
            // A 31-byte record is a two-byte counter, a ten-byte total with four decimals and a
            // 19-byte name. k advances on blank records too, so the index stays the printer's
            // slot.
            const QByteArray registro = r.mid(pos, 31);
            const QString descricao = Trim(DecodificarPaginaDeCodigoECF(registro.mid(12, 19)));
            if (descricao.isEmpty())
                continue;
            auto* cnf = new TZIVoECFComprovanteNaoFiscal;
            cnf->SetIndice(Indice2(k));
            cnf->SetDescricao(descricao);
            cnf->SetTotal(ValorDeDigitos(BCDParaDigitos(registro.mid(2, 10)), 4, 4));
            cnf->SetContador(BCDParaDigitos(registro.left(2)).toInt());
            fpComprovantesNaoFiscais->Add(cnf);
        }
        const QString r47 = fs25MFD ? Registro(47) : QString();
        // Builds an entry whose total comes from the partial totalisers and whose counter is four
        // digits of register 47. Where that register is not read, r47 is empty and the counter
        // becomes 0.
        auto especial = [&](int Posicao, const char* Indice, const char* Descricao, int Bloco, int Digito) {
            auto* cnf = new TZIVoECFComprovanteNaoFiscal;
            cnf->SetIndice(QString::fromLatin1(Indice));
            cnf->SetDescricao(QString::fromLatin1(Descricao));
            cnf->SetTotal(ValorParcial(Bloco));
            cnf->SetContador(r47.mid(Digito - 1, 4).toInt());
            fpComprovantesNaoFiscais->Insert(Posicao, cnf);
        };
        // Inserted at positions 0 and 1, these two come ahead of the printer's own kinds.
        especial(0, "SA", "Sangria", fs25MFD ? 393 : 197, 113);
        especial(1, "SU", "Suprimento", fs25MFD ? 400 : 204, 117);
    } catch (...) {
        fpComprovantesNaoFiscais.reset();
        throw;
    }
}

void TZIVoECFBematech::LerTotaisComprovanteNaoFiscal() { CarregaComprovantesNaoFiscais(); }

void TZIVoECFBematech::ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo,
                                                    const QString& Posicao)
{
    Descricao = Ajusta(Descricao, 19);
    CarregaComprovantesNaoFiscais();
    bool ok = false;
    int pos = Trim(Posicao).toInt(&ok);
    if (!ok || pos < 1 || pos > 50) {
        // The printer's own kinds only: "SA" and "SU" are not slots of the printer.
        int kinds = 0;
        for (TZIVoECFComprovanteNaoFiscal* c : *fpComprovantesNaoFiscais)
            if (c->Indice() != QLatin1String("SA") && c->Indice() != QLatin1String("SU"))
                ++kinds;
        pos = kinds + 1;
    }
    // With 50 kinds already in the list the computed position is 51, which is refused here before
    // anything is sent.
    if (pos > 50)
        throw EZIVoECFErro(QStringLiteral("Não há espaço para programar novos Comprovantes não Fiscais"));
    Comando("(" + Indice2(pos).toLatin1() + Descricao, 0);
    auto* cnf = new TZIVoECFComprovanteNaoFiscal;
    cnf->SetIndice(Indice2(pos));
    cnf->SetDescricao(DecodificarPaginaDeCodigoECF(Descricao));
    fpComprovantesNaoFiscais->Add(cnf);
}
