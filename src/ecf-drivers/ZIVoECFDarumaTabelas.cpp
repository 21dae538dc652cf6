// The Daruma driver's tables: tax rates, non-taxed totalisers, payment methods,
// non-fiscal receipt kinds (with the linked-coupon kinds of the older printers) and
// management reports, per dialect.

#include "ZIVoECFDaruma.h"

#include "CamposECF.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "Textos.h"
#include "ProtocoloSerial.h"

namespace {

// A field holds something: not blank, and not the FFh of an unprogrammed slot.
bool Programado(const QByteArray& Campo)
{
    // The second byte is tested because the first can be a marker: "V" followed by FFh bytes is
    // still an unprogrammed slot. The size check protects that access, and a field cut from beyond
    // the end of a short answer is empty and counts as unprogrammed.
    return !Campo.trimmed().isEmpty() && !(Campo.size() > 1 && quint8(Campo.at(1)) == 0xFF);
}

// The non-taxed totalisers of an MFD printer, in the order of their printer numbers 17 to 28.
const char* const TotalizadoresMFD[] = {"F1", "F2", "I1", "I2", "N1", "N2", "FS1", "FS2", "IS1", "IS2", "NS1", "NS2"};
}  // namespace

double TZIVoECFDaruma::Centesimos(const QByteArray& Digitos)
{
    bool ok = false;
    const qint64 v = Digitos.trimmed().toLongLong(&ok);
    // "1800" gives 18.00. Blank or non-numeric digits give 0 instead of an error, so a short
    // answer reads as zero totals.
    return ok ? ArredondaDecimais(double(v) / 100, 2, raMeioAcima) : 0;
}

// ---- tax rates

void TZIVoECFDaruma::CarregaAliquotas()
{
    TZIVoECFClass::CarregaAliquotas();
    if (fpMFD) {
        // The answer holds 16 slots of five characters, a type mark and four digits: "01800" is an
        // 18.00 rate of type T, "11800" the same rate of type S.
        const QByteArray r = RetornaInfoECF(QStringLiteral("125"));
        int n = 16;
        // Searches backwards for the last slot with a rate above zero, so that the unused zero
        // slots behind it are not listed. A zero slot before it is kept if it is programmed. When
        // no rate is above zero, n stays 16 and all slots are looked at.
        for (int i = 16; i >= 1; --i)
            if (Centesimos(r.mid(5 * (i - 1) + 1, 4)) > 0) {
                n = i;
                break;
            }
        for (int i = 1; i <= n; ++i) {
            const QByteArray campo = r.mid(5 * (i - 1), 5);
            if (!Programado(campo))
                continue;
            TZIVoECFAliquota* a = fpAliquotas->New();
            // The index is the printer's slot number, not the place in the list, so skipped slots
            // do not shift the ones after them.
            a->SetIndice(Indice2(i));
            a->SetAliquota(Centesimos(campo.mid(1, 4)));
            a->SetTipo(campo.at(0) == '0' ? u'T' : u'S');
        }
        return;
    }
    const QByteArray r = Comando(QByteArray(1, ESC) + char(0xE7));
    // Removes the frame around the data: two bytes in front, and two behind on the FS2000 but one
    // on the others. What remains is read in steps of five.
    const QByteArray texto = DialetoFS2000() ? r.mid(2, r.size() - 4) : r.mid(2, r.size() - 3);
    for (qsizetype p = 0; p < texto.size(); p += 5) {
        const QByteArray campo = texto.mid(p, 5);
        bool ok = false;
        const QByteArray digitos = DialetoFS2000() ? campo.left(4) : campo.mid(1, 4);
        digitos.toLongLong(&ok);
        if (!ok || campo.isEmpty())
            continue;
        TZIVoECFAliquota* a = fpAliquotas->New();
        const QChar letra = QChar::fromLatin1(campo.at(0));
        a->SetIndice(QStringLiteral("T") + letra.toUpper());
        a->SetAliquota(Centesimos(digitos));
        // In the layout that puts the letter first, its case carries the type: "b0500" becomes
        // index TB, 5.00, type S. An upper-case letter leaves the type that New gave.
        if (letra.isLower())
            a->SetTipo(u'S');
    }
}

void TZIVoECFDaruma::LerTotaisAliquota()
{
    // Reloaded first, so that the totals are stored in entries that match the printer's present
    // table.
    CarregaAliquotas();
    if (fpMFD) {
        const QByteArray r = RetornaInfoECF(QStringLiteral("003"));
        for (int k = 1; k <= fpAliquotas->Count(); ++k)
            fpAliquotas->Objects(k - 1)->SetTotal(Centesimos(r.mid(13 * (k - 1), 13)));
    } else if (!DialetoFS2000() && fsNumVersao.toInt() > 344) {
        // The rate totals start at offset 91 and take 14 digits each, against 13 on an MFD
        // printer. Printers that meet neither condition get no totals from this method.
        const QByteArray r = Comando(QByteArray(1, ESC) + char(0xF0)).mid(91);
        for (int k = 1; k <= fpAliquotas->Count(); ++k)
            fpAliquotas->Objects(k - 1)->SetTotal(Centesimos(r.mid(14 * (k - 1), 14)));
    }
}

TZIVoECFAliquota* TZIVoECFDaruma::AchaICMSAliquota(QString& AliquotaICMS)
{
    // Brings the code to a "T" followed by the table's own index before the base class searches.
    // The older tables use indices such as TA, so "TA" becomes "TTA"; the MFD tables use two
    // digits, so "T3" becomes "T03".
    if (AliquotaICMS.startsWith(u'T', Qt::CaseInsensitive)) {
        if (AliquotaICMS.size() > 1 && AliquotaICMS.at(1).isLetter())
            AliquotaICMS = QStringLiteral("T") + AliquotaICMS.left(2);
        else
            AliquotaICMS = QStringLiteral("T") + ZerosEsquerda(AliquotaICMS.mid(1, 2), 2);
    }
    TZIVoECFAliquota* r = TZIVoECFClass::AchaICMSAliquota(AliquotaICMS);
    if (!fpMFD) {
        // The printer's two-character code of a non-taxed totaliser: its letter and a blank
        // (the lookup leaves the totaliser's own code, "F1").
        if (AliquotaICMS.startsWith(u'F') || AliquotaICMS.startsWith(u'I') || AliquotaICMS.startsWith(u'N'))
            AliquotaICMS = AliquotaICMS.left(1) + u' ';
    } else {
        // Replaces the name with the printer number, in the caller's string: "F1" becomes "17",
        // "FS1" at place 6 becomes "23" and "NS2" becomes "28". A code that is not in the list
        // stays as the base lookup left it.
        for (int i = 0; i < 12; ++i)
            if (AliquotaICMS.compare(QLatin1String(TotalizadoresMFD[i]), Qt::CaseInsensitive) == 0) {
                AliquotaICMS = QString::number(17 + i);
                break;
            }
    }
    return r;
}

void TZIVoECFDaruma::ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao)
{
    // Two decimals in four digits, the same form in which CarregaAliquotas reads the rates back:
    // 18.00 is 1800.
    const QByteArray valor = CampoNumerico(Aliquota, 2, 4);
    const QChar tipo = Tipo.toUpper();
    if (DialetoFS2000())
        throw EZIVoECFErro(QStringLiteral("ProgramaAliquota ainda não implemenado na FS2000"));
    if (fpMFD) {
        // The duplicate test needs the printer's present table, and it compares rate and type
        // together, so the same percentage may exist once as T and once as S.
        CarregaAliquotas();
        if (TZIVoECFClass::AchaICMSAliquota(Aliquota, tipo))
            throw EZIVoECFErro(QStringLiteral("Aliquota (%1) já existe.").arg(FormatFloat(QStringLiteral("###,##0.00"), Aliquota)));
        int pos = StrToIntDef(Posicao, -1);
        if (pos < 1 || pos > 16) {
            pos = 0;
            for (int i = 1; i <= 16 && pos == 0; ++i)
                if (!AchaICMSIndice(Indice2(i)))
                    pos = i;
            if (pos == 0)
                throw EZIVoECFErro(QStringLiteral("Não há espaço para programar novas Aliquotas !"));
        }
    }
    Comando(QByteArray(1, ESC) + char(0xDC) + (tipo == u'S' ? "S" : "") + valor);
    // Reads the table back, so that the new rate appears under the index the printer has given it.
    CarregaAliquotas();
}

// ---- non-taxed totalisers

void TZIVoECFDaruma::CarregaTotalizadoresNaoTributados()
{
    if (!fpMFD) {
        TZIVoECFClass::CarregaTotalizadoresNaoTributados();
        return;
    }
    // These totalisers are fixed on an MFD printer, so the list is built from the constant table
    // without a query. The first six, F1 to N2, are of type T and the six with an S in the name of
    // type S.
    fpTotalizadoresNaoTributados = std::make_unique<TZIVoECFTotalizadoresNaoTributados>();
    for (int i = 0; i < 12; ++i) {
        TZIVoECFTotalizadorNaoTributado* t = fpTotalizadoresNaoTributados->New();
        t->SetIndice(QLatin1String(TotalizadoresMFD[i]));
        t->SetTipo(i < 6 ? u'T' : u'S');
    }
}

void TZIVoECFDaruma::LerTotaisTotalizadoresNaoTributados()
{
    if (!fpMFD) {
        TZIVoECFClass::LerTotaisTotalizadoresNaoTributados();
        return;
    }
    if (!fpTotalizadoresNaoTributados)
        CarregaTotalizadoresNaoTributados();
    const QByteArray r = RetornaInfoECF(QStringLiteral("003"));
    // The totals share answer "003" with the tax rates, whose 16 fields of 13 digits take the
    // first 208 characters. F1 is therefore read at 208 and NS2, the twelfth, at 351.
    for (int k = 1; k <= fpTotalizadoresNaoTributados->Count(); ++k)
        fpTotalizadoresNaoTributados->Objects(k - 1)->SetTotal(Centesimos(r.mid(13 * (k - 1) + 208, 13)));
}

// ---- payment methods and non-fiscal receipt kinds

void TZIVoECFDaruma::CarregaFormasPagamento()
{
    TZIVoECFClass::CarregaFormasPagamento();
    // Has to name the base class: this class's own CarregaComprovantesNaoFiscais calls back into
    // this method and would recurse without end. One pass fills all the lists, because some
    // dialects deliver methods and receipts in a single answer.
    TZIVoECFClass::CarregaComprovantesNaoFiscais();
    // Created for each dialect though only the oldest layout fills it. Elsewhere it stays empty
    // but not null, which keeps ComprovantesNaoFiscaisVinculado from loading again at each call.
    fsCNFVinc = std::make_unique<TZIVoECFComprovantesNaoFiscais>();
    auto texto = [&](const QByteArray& B) { return Trim(DecodificarPaginaDeCodigoECF(B)); };
    try {
        if (DialetoFS2000()) {
            const QByteArray r = Comando(QByteArray(1, ESC) + char(0xEA));
            // Trecho takes first and last position, both included: 721 to 1424 is 704 characters,
            // 32 methods of 22, and 33 to 384 is 352, 16 receipts of 22.
            const QByteArray pagamentos = Trecho(r, 721, 1424), recibos = Trecho(r, 33, 384);
            for (int i = 1; i <= 32; ++i) {
                const QByteArray campo = pagamentos.mid(22 * (i - 1), 22);
                const QString descricao = texto(campo.mid(1, 17));
                if (descricao.isEmpty() || !Programado(campo))
                    continue;
                TZIVoECFFormaPagamento* f = fpFormasPagamento->New();
                // The printer numbers its methods in two ranges: 1 to 16 keep their number, while
                // 17 becomes 51 and 32 becomes 66.
                f->SetIndice(Indice2(i <= 16 ? i : i + 34));
                f->SetDescricao(descricao);
                f->SetPermiteVinculado(campo.startsWith('V'));
            }
            for (int i = 1; i <= 16; ++i) {
                const QByteArray campo = recibos.mid(22 * (i - 1), 22);
                if (!Programado(campo))
                    continue;
                auto* c = new TZIVoECFComprovanteNaoFiscal;
                // Receipts are indexed by letter, from A for the first to P for the sixteenth.
                c->SetIndice(QString(QChar(64 + i)));
                c->SetDescricao(texto(campo));
                fpComprovantesNaoFiscais->Add(c);
            }
        } else if (fpMFD) {
            const QByteArray pagamentos = RetornaInfoECF(QStringLiteral("126"));
            const QByteArray recibos = RetornaInfoECF(QStringLiteral("127"));
            for (int i = 1; i <= 20; ++i) {
                const QByteArray campo = pagamentos.mid(15 * (i - 1), 15);
                if (!Programado(campo))
                    continue;
                TZIVoECFFormaPagamento* f = fpFormasPagamento->New();
                f->SetIndice(Indice2(i));
                f->SetDescricao(texto(campo));
                // The MFD answer carries no marker for linked coupons, so the permission follows
                // from the slot: all but the first allow one.
                f->SetPermiteVinculado(i != 1);
            }
            for (int i = 1; i <= 20; ++i) {
                const QByteArray campo = recibos.mid(15 * (i - 1), 15);
                if (!Programado(campo))
                    continue;
                auto* c = new TZIVoECFComprovanteNaoFiscal;
                c->SetIndice(Indice2(i));
                c->SetDescricao(texto(campo));
                c->SetPermiteVinculado(false);
                fpComprovantesNaoFiscais->Add(c);
            }
        } else {
            const QByteArray r = Comando(QByteArray(1, ESC) + char(0xEE));
            // Three blocks of 16 entries with different widths: 352 characters make 22 each, 336
            // make 21 and 288 make 18. Changing a limit here means changing the matching step in
            // the loop.
            const QByteArray recibos = Trecho(r, 22, 373), vinculados = Trecho(r, 374, 709),
                             pagamentos = Trecho(r, 710, 997);
            for (int i = 1; i <= 16; ++i) {
                const QString letra(QChar(64 + i));
                const QByteArray fpg = pagamentos.mid(18 * (i - 1), 18);
                const QString descricao = texto(fpg.mid(1, 17));
                // A slot that still bears the name "PAGAMENTO TIPO" with its own letter counts as
                // unused. Leaving it out of the list also lets ProgramaFormaPagamento find it as
                // free.
                if (!descricao.isEmpty() && Programado(fpg) &&
                    descricao.toUpper() != QStringLiteral("PAGAMENTO TIPO ") + letra) {
                    TZIVoECFFormaPagamento* f = fpFormasPagamento->New();
                    f->SetIndice(letra);
                    f->SetDescricao(descricao);
                    f->SetPermiteVinculado(fpg.startsWith('V'));
                }
                const QByteArray cnf = recibos.mid(22 * (i - 1), 22);
                const QString descricaoCNF = texto(cnf.mid(1, 21));
                if (!descricaoCNF.isEmpty() && Programado(cnf)) {
                    auto* c = new TZIVoECFComprovanteNaoFiscal;
                    c->SetIndice(letra);
                    c->SetDescricao(descricaoCNF);
                    c->SetPermiteVinculado(false);
                    fpComprovantesNaoFiscais->Add(c);
                }
                const QByteArray vinc = vinculados.mid(21 * (i - 1), 21);
                // Linked receipts have no marker in front, so the whole field is the description,
                // and they go to their own list, which AchaCNFVincDescricao and AchaCNFVincIndice
                // search.
                if (Programado(vinc)) {
                    auto* c = new TZIVoECFComprovanteNaoFiscal;
                    c->SetIndice(letra);
                    c->SetDescricao(texto(vinc));
                    c->SetPermiteVinculado(true);
                    fsCNFVinc->Add(c);
                }
            }
        }
    } catch (...) {
        // A failed reading drops all three lists, so that the next access loads them again instead
        // of working with a half-filled table.
        fpFormasPagamento.reset();
        fpComprovantesNaoFiscais.reset();
        fsCNFVinc.reset();
        throw;
    }
}

void TZIVoECFDaruma::LerTotaisFormaPagamento()
{
    if (!fpFormasPagamento || !fpComprovantesNaoFiscais || !fsCNFVinc)
        CarregaFormasPagamento();
    // Forces a new reading of the totals. The receipts further down ask LeRetorno244 again within
    // the same run, without another clearing.
    fsRet244.clear();
    TZIVoECFFormasPagamento& fpgs = *fpFormasPagamento;
    if (fpMFD) {
        // One query for each method, with its total in the 13 digits at positions 6 to 18. The
        // digits of the query number are a separate string because they would otherwise be read as
        // part of the hexadecimal escape before them.
        for (int k = 1; k <= fpgs.Count(); ++k)
            fpgs.Objects(k - 1)->SetTotal(
                Centesimos(Trecho(Comando(QByteArray("\x1CR\xC9") + "009" + Indice2(k).toLatin1()), 6, 18)));
    } else if (DialetoFS2000()) {
        const QByteArray r = Comando(QByteArray(1, ESC) + char(0xED)).mid(162);
        for (int k = 1; k <= fpgs.Count(); ++k)
            fpgs.Objects(k - 1)->SetTotal(Centesimos(r.mid(14 * (k - 1), 14)));
    } else if (fsNumVersao.toInt() > 344) {
        // 224 characters, 16 totals of 14 digits.
        const QByteArray r = Trecho(LeRetorno244(), 50, 273);
        for (int k = 1; k <= fpgs.Count(); ++k)
            fpgs.Objects(k - 1)->SetTotal(Centesimos(r.mid(14 * (k - 1), 14)));
    }

    if (fpMFD) {
        // Each receipt costs two queries on an MFD printer: 010 for the total and 011 for the
        // four-digit counter at positions 6 to 9.
        for (int k = 1; k <= fpComprovantesNaoFiscais->Count(); ++k) {
            TZIVoECFComprovanteNaoFiscal* c = fpComprovantesNaoFiscais->Objects(k - 1);
            const QByteArray n = Indice2(k).toLatin1();
            c->SetTotal(Centesimos(Trecho(Comando(QByteArray("\x1CR\xC9") + "010" + n), 6, 18)));
            c->SetContador(Numero(Trecho(Comando(QByteArray("\x1CR\xC9") + "011" + n), 6, 9)));
        }
    } else if (!DialetoFS2000() && fsNumVersao.toInt() > 344) {
        const QByteArray r = LeRetorno244();
        auto totais = [&](TZIVoECFComprovantesNaoFiscais& Lista, const QByteArray& Bloco) {
            for (int k = 1; k <= Lista.Count(); ++k) {
                const QByteArray campo = Bloco.mid(18 * (k - 1), 18);
                Lista.Objects(k - 1)->SetTotal(Centesimos(campo.left(14)));
                Lista.Objects(k - 1)->SetContador(Numero(campo.mid(14, 4)));
            }
        };
        totais(*fpComprovantesNaoFiscais, Trecho(r, 288, 511));
        totais(*fsCNFVinc, Trecho(r, 618, 841));
    }
}

void TZIVoECFDaruma::ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao)
{
    // The duplicate test and the search for a free slot both work on this list, so it is read anew
    // first.
    CarregaFormasPagamento();
    const QString descricao = Trim(DecodificarPaginaDeCodigoECF(Descricao));
    if (TZIVoECFClass::AchaFPGDescricao(descricao, true, true, true))
        throw EZIVoECFErro(QStringLiteral("Forma de Pagamento já cadastrada"));
    int pos = StrToIntDef(Trim(Posicao), -1);
    if (DialetoFS2000())
        throw EZIVoECFErro(QStringLiteral("ProgramaFormaPagamento ainda não implemenado na FS2000"));
    const QString semEspaco = QStringLiteral("Não há espaço para programar novas Formas de Pagamento");
    if (fpMFD) {
        // A position from 2 to 15 is used as given. Anything else, including an empty text that
        // turns into -1, takes the first free slot from 2 to 20: with 02 and 03 in use, that is
        // 04. Slot 1 is left out of the search.
        if (pos < 2 || pos > 15) {
            pos = 2;
            while (pos <= 20 && AchaFPGIndice(Indice2(pos)))
                ++pos;
            if (pos > 20)
                throw EZIVoECFErro(semEspaco);
        }
        // The literal is split because C is a hexadecimal digit and would be taken into the escape
        // of the first byte.
        Comando(QByteArray("\x1C" "C\xCB") + Indice2(pos).toLatin1() + Ajusta(Descricao, 15));
        CarregaFormasPagamento();
        return;
    }
    // Positions count from 0 here and stand for letters: 0 is A and 15 is P. The search ends at 16
    // when all sixteen are taken, and the method raises before sending anything.
    if (pos < 0 || pos > 15) {
        pos = 0;
        while (pos <= 16 && AchaFPGIndice(QString(QChar(65 + pos))))
            ++pos;
        if (pos > 15)
            throw EZIVoECFErro(semEspaco);
    }
    const QChar letra(65 + pos);
    const QByteArray desc = Ajusta(Descricao, 17);
    // The "V" or "X" is the marker that CarregaFormasPagamento later reads as the first byte of
    // the field, followed there by the same 17 characters of description.
    Comando(QByteArray(1, ESC) + char(0xDA) + "PG" + (PermiteVinculado ? "V" : "X") + char(letra.unicode()) + desc);
    // The new method is added to the loaded list by hand; this branch, unlike the MFD one, does
    // not read the table back for it.
    TZIVoECFFormaPagamento* f = fpFormasPagamento->New();
    f->SetIndice(letra);
    f->SetDescricao(DecodificarPaginaDeCodigoECF(desc));
    f->SetPermiteVinculado(PermiteVinculado);
    // AbreCupomVinculado finds the linked receipt by the payment method's description, so a method
    // that allows linked coupons needs a receipt with the same text. It is created if there is
    // none.
    if (PermiteVinculado && !AchaCNFVincDescricao(descricao)) {
        // A copy, because the parameter is a non-const reference and the caller's text should stay
        // as it is. The call reloads the lists, so f must not be used after it.
        QByteArray d = Descricao;
        ProgramaComprovanteNaoFiscal(d, QStringLiteral("V"), QString());
    }
}

void TZIVoECFDaruma::CarregaComprovantesNaoFiscais() { CarregaFormasPagamento(); }
void TZIVoECFDaruma::LerTotaisComprovanteNaoFiscal() { LerTotaisFormaPagamento(); }

void TZIVoECFDaruma::ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo, const QString& Posicao)
{
    CarregaFormasPagamento();
    const QByteArray desc = Descricao.trimmed();
    const QString descricao = DecodificarPaginaDeCodigoECF(desc);
    int pos = StrToIntDef(Trim(Posicao), -1);
    if (DialetoFS2000())
        throw EZIVoECFErro(QStringLiteral("ProgramaComprovanteNaoFiscal ainda não implemenado na FS2000"));
    const QString existe = QStringLiteral("Comprovante não fiscal (%1) já existe.").arg(descricao);
    if (fpMFD) {
        if (TZIVoECFClass::AchaCNFDescricao(descricao, true, true))
            throw EZIVoECFErro(existe);
        // Slots 1 and 2 are kept out of both the accepted range and the search; a position outside
        // 3 to 20 takes the first free one. Tipo has no effect on an MFD printer.
        if (pos < 3 || pos > 20) {
            pos = 3;
            while (pos <= 20 && AchaCNFIndice(Indice2(pos)))
                ++pos;
            if (pos > 20)
                throw EZIVoECFErro(QStringLiteral("Não há espaço para programar novas CNFs"));
        }
        Comando(QByteArray("\x1C" "C\xCC") + Indice2(pos).toLatin1() + Ajusta(desc, 15));
    } else {
        QString tipo = Tipo.toUpper();
        // An empty type means a linked receipt. On these printers Posicao is not sent.
        if (tipo.isEmpty())
            tipo = QStringLiteral("V");
        // The length is tested as well because contains looks for a substring and would accept
        // "V+" or "+-".
        if (tipo.size() != 1 || !QStringLiteral("V+-").contains(tipo))
            throw EZIVoECFErro(QStringLiteral("Os Tipos válidos para Daruma são:\r\nV  Comprovante Vinculado\r\n"
                                              "+  Entrada de Recursos\r\n-  Saida de Recursos"));
        // Linked receipts and the others are separate tables, so a description is compared only
        // within its own kind and may exist once in each.
        const bool existente = tipo == u"V" ? AchaCNFVincDescricao(descricao) != nullptr
                                            : TZIVoECFClass::AchaCNFDescricao(descricao, true, true) != nullptr;
        if (existente)
            throw EZIVoECFErro(existe);
        Comando(QByteArray(1, ESC) + char(0xE2) + tipo.toLatin1() + Ajusta(desc, 21));
    }
    CarregaFormasPagamento();
}

TZIVoECFComprovantesNaoFiscais* TZIVoECFDaruma::ComprovantesNaoFiscaisVinculado()
{
    // Loads on first use. The load either creates the list or raises, so the pointer returned is
    // not null.
    if (!fsCNFVinc)
        CarregaFormasPagamento();
    return fsCNFVinc.get();
}

TZIVoECFComprovanteNaoFiscal* TZIVoECFDaruma::AchaCNFVincDescricao(const QString& Descricao)
{
    // Blanks at the ends and case are ignored, and the first match wins. The result is null when
    // nothing matches, which callers use as the sign that the receipt has yet to be created.
    const QString procura = Trim(Descricao).toUpper();
    for (TZIVoECFComprovanteNaoFiscal* c : *ComprovantesNaoFiscaisVinculado())
        if (Trim(c->Descricao()).toUpper() == procura)
            return c;
    return nullptr;
}

TZIVoECFComprovanteNaoFiscal* TZIVoECFDaruma::AchaCNFVincIndice(const QString& Indice)
{
    // The index has to match exactly, case included; the result is null when there is none.
    for (TZIVoECFComprovanteNaoFiscal* c : *ComprovantesNaoFiscaisVinculado())
        if (c->Indice() == Indice)
            return c;
    return nullptr;
}

// ---- management reports

void TZIVoECFDaruma::CarregaRelatoriosGerenciais()
{
    TZIVoECFClass::CarregaRelatoriosGerenciais();
    if (!fpMFD) {
        // The list is dropped before raising, so that an unsupported printer does not leave behind
        // an empty table that looks loaded.
        fpRelatoriosGerenciais.reset();
        if (DialetoFS2000())
            throw EZIVoECFErro(QStringLiteral("ProgramaRelatorioGerencial ainda não implemenado na FS2000"));
        throw EZIVoECFErro(QStringLiteral("ECF FS345 não suporta RelatorioGerencial"));
    }
    // The two answers run in parallel by slot: the third report has its description at offset 30,
    // 15 characters long, and its counter at offset 8, four digits long.
    const QByteArray descricoes = RetornaInfoECF(QStringLiteral("128"));
    const QByteArray contadores = RetornaInfoECF(QStringLiteral("044"));
    for (int i = 1; i <= 20; ++i) {
        const QByteArray campo = descricoes.mid(15 * (i - 1), 15);
        if (!Programado(campo))
            continue;
        auto* rg = new TZIVoECFRelatorioGerencial;
        // Numbered by printer slot, so gaps in the table are kept.
        rg->SetIndice(Indice2(i));
        rg->SetDescricao(Trim(DecodificarPaginaDeCodigoECF(campo)));
        rg->SetContador(Numero(contadores.mid(4 * (i - 1), 4)));
        fpRelatoriosGerenciais->Add(rg);
    }
}

// The counters arrive with the table itself, so reading them means loading it again.
void TZIVoECFDaruma::LerTotaisRelatoriosGerenciais() { CarregaRelatoriosGerenciais(); }

void TZIVoECFDaruma::ProgramaRelatorioGerencial(QByteArray& Descricao, const QString& Posicao)
{
    // Also serves as the model check: on printers without MFD this load raises, and nothing below
    // runs.
    CarregaRelatoriosGerenciais();
    const QByteArray desc = Descricao.trimmed();
    const QString descricao = DecodificarPaginaDeCodigoECF(desc);
    if (TZIVoECFClass::AchaRGDescricao(descricao, true, true))
        throw EZIVoECFErro(QStringLiteral("Relatório Gerencial (%1) já existe.").arg(descricao));
    int pos = StrToIntDef(Trim(Posicao), -1);
    // Slot 1, which AbreRelatorioGerencial opens by default, is not offered here. A position from
    // 2 to 20 is used as given; otherwise the first free slot is taken, and a full table raises
    // before the command.
    if (pos < 2 || pos > 20) {
        pos = 2;
        while (pos <= 20 && AchaRGIndice(Indice2(pos)))
            ++pos;
        if (pos > 20)
            throw EZIVoECFErro(QStringLiteral("Não há espaço para programar novos RGs"));
    }
    Comando(QByteArray("\x1C" "C\xCD") + Indice2(pos).toLatin1() + Ajusta(desc, 15));
    // Loaded again so that the list shows the description as the printer has stored it.
    CarregaRelatoriosGerenciais();
}
