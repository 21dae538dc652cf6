// The Sweda driver's tables: tax rates, payment methods, management reports and
// non-fiscal receipt kinds, their totals and their programming. The printer gives each
// table as fixed-width fields laid end to end over several replies.

#include "ZIVoECFSweda.h"

#include "CamposECF.h"
#include "Textos.h"
#include "ProtocoloSerial.h"

namespace {
// Padrao covers empty and non-numeric text alike: " 07 " gives 7, while "A " gives the default.
int NumeroDe(const QString& Texto, int Padrao)
{
    bool ok = false;
    const int n = Trim(Texto).toInt(&ok);
    return ok ? n : Padrao;
}

// Entry i (1-based) of Largura characters.
QByteArray Entrada(const QByteArray& Texto, int i, int Largura) { return Texto.mid((i - 1) * Largura, Largura); }

// Puts Nova before entry Posicao, counted from 1, and moves the later entries along: position 3 at
// width 16 inserts at byte 32. Zero or less appends.
QByteArray InsereEntrada(const QByteArray& Texto, const QByteArray& Nova, int Posicao, int Largura)
{
    if (Posicao <= 0)
        return Texto + Nova;
    QByteArray r = Texto;
    // Limited to the end of the text because QByteArray::insert past the end would extend the
    // array and leave a gap.
    r.insert(std::min<qsizetype>((Posicao - 1) * Largura, r.size()), Nova);
    return r;
}
}  // namespace

// Sends each command and joins the slice that holds table data; Inicio counts from 1. The first
// reply without Prefixo ends the loop, so the result may be shorter than the full table. Callers
// then see empty entries beyond that point, not an error.
QByteArray TZIVoECFSweda::Concatena(std::initializer_list<TParte> Partes, const char* Prefixo)
{
    QByteArray texto;
    for (const TParte& p : Partes) {
        const QByteArray r = EnviaComando(p.Cmd);
        if (!r.startsWith(Prefixo))
            break;
        texto += r.mid(p.Inicio - 1, p.Tamanho);
    }
    return texto;
}

// ---- tax rates

void TZIVoECFSweda::CarregaAliquotas()
{
    TZIVoECFClass::CarregaAliquotas();
    try {
        const bool antiga = VersaoSweda() <= swdA;
        // Both layouts hold 15 entries: 64 + 112 + 64 is 240 bytes at 16 each, and 28 + 49 + 28 is
        // 105 bytes at 7 each. An entry may straddle two replies, so the slices must be joined
        // before they are divided.
        const QByteArray texto = antiga ? Concatena({{"293", 49, 64}, {"294", 8, 112}, {"295", 8, 64}}, ".+T")
                                        : Concatena({{"293", 49, 28}, {"294", 8, 49}, {"295", 8, 28}}, ".+T");
        const int largura = antiga ? 16 : 7;
        for (int i = 1; i <= 15; ++i) {
            const QByteArray e = Entrada(texto, i, largura);
            const QString numero = QString::fromLatin1(e.mid(1, 2));
            const char tipo = e.isEmpty() ? ' ' : e.at(0);
            // Skips slots that are not programmed without ending the loop, because later slots may
            // still be in use. This also covers the empty entries of a truncated table.
            if (NumeroDe(antiga ? numero : Trim(numero), 0) <= 0 || (tipo != 'T' && tipo != 'S'))
                continue;
            // In the short layout "T011800" gives index T01 and the rate field 1800. The long
            // layout has its four rate digits at offset 8.
            const QByteArray taxa = antiga ? e.mid(8, 4) : e.mid(3, 4);
            TZIVoECFAliquota* a = fpAliquotas->New();
            a->SetIndice(QString::fromLatin1(e.left(3)));
            a->SetAliquota(Centavos(taxa));
            if (tipo == 'S')
                a->SetTipo(u'S');
        }
    } catch (...) {
        // Drops the partly filled list, so that LerTotaisAliquota, which loads only when there is
        // none, reads it again next time.
        fpAliquotas.reset();
        throw;
    }
}

void TZIVoECFSweda::LerTotaisAliquota()
{
    if (!fpAliquotas)
        CarregaAliquotas();
    if (VersaoSweda() <= swdA)
        return;
    // The slices add up to 225 bytes, or 15 entries of 15: entry 1 from the first reply, 2 to 8
    // from the second, 9 to 15 from the third. The total is the last 12 digits of an entry, so T03
    // reads bytes 33 to 44.
    const QByteArray texto = Concatena({{"273", 94, 15}, {"274", 8, 105}, {"275", 8, 105}}, ".+C");
    // Each rate takes the total of its own entry in the printer's table.
    for (TZIVoECFAliquota* a : *fpAliquotas) {
        const int n = NumeroDe(a->Indice().mid(1, 2), 0);
        a->SetTotal(n > 0 ? Centavos(Entrada(texto, n, 15).mid(3, 12)) : 0);
    }
}

void TZIVoECFSweda::ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao)
{
    const QByteArray taxa = CampoNumerico(Aliquota, 2, 4);
    const QChar tipo = Tipo.toUpper() == u'S' ? u'S' : u'T';
    // Reloaded so that the search for a free number works on the printer's present table.
    CarregaAliquotas();
    int n = NumeroDe(Posicao, 0);
    if (n < 1 || n > 15) {
        // T and S rates share one numbering, so a number is free only if neither form exists: with
        // T01 and S02 present, 3 is chosen. This search runs only when Posicao is not between 1
        // and 15.
        for (n = 1; n < 16; ++n)
            if (!AchaICMSIndice(QStringLiteral("T") + Indice2(n)) && !AchaICMSIndice(QStringLiteral("S") + Indice2(n)))
                break;
        if (n >= 16)
            throw EZIVoECFErro(QStringLiteral("Não há espaço para programar novas Aliquotas"));
    }
    EnviaComando("33" + QString(tipo).toLatin1() + Indice2(n).toLatin1() + taxa);
    // The list is extended only after EnviaComando has returned, so a command that raises leaves
    // it as it was loaded.
    TZIVoECFAliquota* a = fpAliquotas->New();
    a->SetIndice(QString(tipo) + Indice2(n));
    a->SetAliquota(Aliquota);
    a->SetTipo(tipo);
}

// Rewrites AliquotaICMS into the printer's code as well as looking the rate up, so callers must
// use the changed string. For the fixed codes the result is null although the code is valid.
TZIVoECFAliquota* TZIVoECFSweda::AchaICMSAliquota(QString& AliquotaICMS)
{
    // Removes the prefix added further down, so an already converted code gives the same result
    // again: "TT01" becomes "T01" here and "TT01" once more below. The length test keeps an empty
    // text or a lone "T" from matching inside the list.
    if (AliquotaICMS.size() >= 2 && QStringLiteral("TT,SS").contains(AliquotaICMS.left(2)))
        AliquotaICMS = Trim(AliquotaICMS.mid(1, 5));
    static const struct {
        const char* Inicio;
        const char* Codigo;
    } fixos[] = {{"SF", "FS1"}, {"SN", "NS1"}, {"SI", "IS1"}, {"F", "F  "}, {"I", "I  "}, {"N", "N  "}};
    // Has to run before the test for a leading S, which would otherwise turn "SF" into "TSF"
    // instead of "FS1".
    for (const auto& f : fixos)
        if (AliquotaICMS.startsWith(QLatin1String(f.Inicio))) {
            AliquotaICMS = QString::fromLatin1(f.Codigo);
            return nullptr;
        }
    if (AliquotaICMS.startsWith(u'S'))
        AliquotaICMS = QStringLiteral("TS") + AlinhaEsquerda(AliquotaICMS.mid(1, 2), 2);
    else if (AliquotaICMS.startsWith(u'T'))
        AliquotaICMS = QStringLiteral("TT") + AlinhaEsquerda(AliquotaICMS.mid(1, 2), 2);
    return TZIVoECFClass::AchaICMSAliquota(AliquotaICMS);
}

// ---- payment methods

void TZIVoECFSweda::CarregaFormasPagamento()
{
    // Both branches build the same layout of 16 bytes per method, one flag and a 15-character
    // name, so that one loop can read them. From swdD on the replies already have it, 320 bytes
    // for 20 methods; earlier versions give the flags apart from the names and have 10 methods.
    const TZIVoECFSwedaVersao v = VersaoSweda();
    QByteArray texto;
    if (v >= swdD)
        texto = Concatena({{"295", 36, 48}, {"296", 8, 112}, {"29Q", 8, 96}, {"29R", 8, 64}}, ".+T");
    else {
        const QByteArray r295 = EnviaComando("295");
        if (r295.startsWith(".+T")) {
            // A flag position beyond the end of the reply counts as "S", so the method is taken to
            // allow a linked coupon.
            auto flag = [](const QByteArray& R, int Pos) { return Pos <= R.size() ? R.mid(Pos - 1, 1) : "S"; };
            const int s = v <= swdA ? 72 : 36;
            for (int i = 0; i < 3; ++i)
                texto += flag(r295, 81 + i) + Ajusta(r295.mid(s + 15 * i - 1, 15), 15);
            const QByteArray r296 = EnviaComando("296");
            if (r296.startsWith(".+T"))
                for (int i = 0; i < 7; ++i)
                    texto += flag(r296, 113 + i) + Ajusta(r296.mid(8 + 15 * i - 1, 15), 15);
        }
    }
    // Called only after the replies have been read, so an exception during the exchange leaves the
    // existing list alone.
    TZIVoECFClass::CarregaFormasPagamento();
    for (int i = 1; i <= 20; ++i) {
        const QString e = TrimRight(DecodificarPaginaDeCodigoECF(Entrada(texto, i, 16)));
        const QString descricao = e.mid(1, 15);
        // The first empty name ends the table. It also protects the flag test below, because a
        // non-empty name means that e has a first character.
        if (descricao.isEmpty())
            break;
        TZIVoECFFormaPagamento* f = fpFormasPagamento->New();
        f->SetIndice(Indice2(i));
        f->SetDescricao(descricao);
        f->SetPermiteVinculado(e.at(0) != u'N');
    }
}

void TZIVoECFSweda::LerTotaisFormaPagamento()
{
    const TZIVoECFSwedaVersao v = VersaoSweda();
    if (v <= swdA)
        return;
    if (!fpFormasPagamento)
        CarregaFormasPagamento();
    // Ten entries of 16 bytes, a 4-digit count followed by a 12-digit total.
    QByteArray texto = Concatena({{"276", 8, 112}, {"277", 8, 48}}, ".+C");
    if (v == swdST) {
        const QByteArray r = EnviaComando("27L");
        if (r.startsWith(".+C"))
            for (int i = 0; i < 10; ++i)
                texto += "0000" + r.mid(7 + 12 * i, 12);
    }
    for (TZIVoECFFormaPagamento* f : *fpFormasPagamento) {
        const int n = NumeroDe(f->Indice(), 0);
        f->SetTotal(n > 0 ? Centavos(Entrada(texto, n, 16).mid(4, 12)) : 0);
    }
}

void TZIVoECFSweda::ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao)
{
    const TZIVoECFSwedaVersao v = VersaoSweda();
    // Before swdD the request is overridden and the method always allows a linked coupon; the flag
    // itself is part of the entry only from swdC on.
    const bool vinculado = v >= swdD ? PermiteVinculado : true;
    const bool comFlag = v >= swdC;
    auto entrada = [&](const QByteArray& Desc, bool Vinc) {
        return (comFlag ? QByteArray(Vinc ? "S" : "N") : QByteArray()) + Ajusta(Desc, 15);
    };
    QByteArray texto = entrada(Descricao, vinculado);
    // Every version but swdST takes the whole table at once, so the present methods are read back
    // and sent again with the new one inserted. swdST receives just the new entry.
    if (v != swdST) {
        CarregaFormasPagamento();
        QByteArray tabela;
        for (const TZIVoECFFormaPagamento* f : *fpFormasPagamento)
            tabela += entrada(CodificarPaginaDeCodigoECF(f->Descricao()), f->PermiteVinculado());
        int p = NumeroDe(Posicao, 0);
        if (p < 1 || p > 10)
            p = 0;
        texto = InsereEntrada(tabela, texto, p, comFlag ? 16 : 15);
        // Room for ten methods: 160 bytes with the flag or 150 without. The check runs before
        // anything is sent.
        if (texto.size() > (comFlag ? 160 : 150))
            throw EZIVoECFErro(QStringLiteral("Não há espaço para programar novas Formas de Pagamento"));
    }
    EnviaComando("39" + texto);
    // The list can still be null on swdST, where nothing above loads it; the new method then
    // appears at the next load.
    TZIVoECFFormaPagamento* f = fpFormasPagamento ? fpFormasPagamento->New() : nullptr;
    if (f) {
        f->SetIndice(Indice2(fpFormasPagamento->Count()));
        f->SetDescricao(Trim(DecodificarPaginaDeCodigoECF(Descricao)));
        f->SetPermiteVinculado(vinculado);
    }
}

// ---- management reports

void TZIVoECFSweda::CarregaRelatoriosGerenciais()
{
    TZIVoECFClass::CarregaRelatoriosGerenciais();
    if (!fpMFD)
        return;
    try {
        QByteArray descricoes, contadores;
        bool segue = true;
        // The slices hold 450 bytes, or 30 names of 15. If one reply is refused, the names read so
        // far are kept, but the counters are not requested and stay at 0.
        for (const TParte& p : {TParte{"29M", 8, 120}, TParte{"29N", 8, 120}, TParte{"29O", 8, 120},
                                TParte{"29P", 8, 90}}) {
            const QByteArray r = EnviaComando(p.Cmd);
            if (!r.startsWith(".+T")) {
                segue = false;
                break;
            }
            descricoes += r.mid(p.Inicio - 1, p.Tamanho);
        }
        if (segue) {
            const QByteArray r = EnviaComando("27K");
            if (r.startsWith(".+C"))
                contadores = r.mid(7, 120);
        }
        for (int i = 1; i <= 30; ++i) {
            const QByteArray campo = Entrada(descricoes, i, 15);
            const QString descricao = Trim(DecodificarPaginaDeCodigoECF(campo));
            // Unused slots are skipped without renumbering, so the index remains the printer's own
            // slot number.
            if (descricao.isEmpty() || (campo.size() > 1 && quint8(campo.at(1)) == 0xFF))
                continue;
            auto* rg = new TZIVoECFRelatorioGerencial;
            rg->SetIndice(Indice2(i));
            rg->SetDescricao(descricao);
            rg->SetContador(NumeroDe(QString::fromLatin1(Entrada(contadores, i, 4)), 0));
            fpRelatoriosGerenciais->Add(rg);
        }
    } catch (...) {
        // A list filled only in part is discarded, and the error goes on to the caller.
        fpRelatoriosGerenciais.reset();
        throw;
    }
}

// The counters arrive together with the names, so refreshing them means loading the list again.
void TZIVoECFSweda::LerTotaisRelatoriosGerenciais() { CarregaRelatoriosGerenciais(); }

void TZIVoECFSweda::ProgramaRelatorioGerencial(QByteArray& Descricao, const QString& Posicao)
{
    CarregaRelatoriosGerenciais();
    Descricao = Descricao.trimmed();
    int n = NumeroDe(Posicao, -1);
    if (!fpMFD)
        throw EZIVoECFErro(QStringLiteral("Impressoras sem MFD não suportam Programação de Relatórios Gerenciais"));
    const QString descricao = DecodificarPaginaDeCodigoECF(Descricao);
    // The name is compared in decoded form, against the list loaded just above, so a report that
    // already exists is refused before any command is sent.
    if (AchaRGDescricao(descricao, true, true))
        throw EZIVoECFErro(QStringLiteral("Relatório Gerencial (%1) já existe.").arg(descricao));
    if (n < 2 || n > 30) {
        for (n = 2; n <= 30; ++n)
            if (!AchaRGIndice(Indice2(n)))
                break;
        if (n > 30)
            throw EZIVoECFErro(QStringLiteral("Não há espaço para programar novos RGs"));
    }
    EnviaComando("32" + Ajusta(Descricao, 15));
    // Reads the table back, so that the new report gets the index under which the printer stored
    // it.
    CarregaRelatoriosGerenciais();
}

// ---- non-fiscal receipt kinds

void TZIVoECFSweda::CarregaComprovantesNaoFiscais()
{
    // Versions before swdB give 300 bytes, or 20 kinds of 15 characters; the loop's remaining
    // entries are then empty and skipped.
    const bool nova = VersaoSweda() >= swdB;
    QList<TParte> partes = {{"297", 8, 120}, {"298", 8, 120}, {"299", 8, nova ? 120 : 60}};
    if (nova)
        partes += {{"29A", 8, 120}, {"29B", 8, 120}, {"29C", 8, 120}, {"29D", 8, 60}};
    QByteArray texto;
    for (const TParte& p : partes) {
        const QByteArray r = EnviaComando(p.Cmd);
        if (!r.startsWith(".+T"))
            return;  // the list stays as it was
        texto += r.mid(p.Inicio - 1, p.Tamanho);
    }
    TZIVoECFClass::CarregaComprovantesNaoFiscais();
    for (int i = 1; i <= 50; ++i) {
        const QString descricao = Trim(DecodificarPaginaDeCodigoECF(Entrada(texto, i, 15)));
        if (descricao.isEmpty())
            continue;
        auto* cnf = new TZIVoECFComprovanteNaoFiscal;
        // The first two entries have letters and the numbering starts after them: entry 3 is "01"
        // and entry 50 is "48".
        cnf->SetIndice(i == 1 ? QStringLiteral("A ") : i == 2 ? QStringLiteral("B ") : Indice2(i - 2));
        cnf->SetDescricao(descricao);
        fpComprovantesNaoFiscais->Add(cnf);
    }
}

void TZIVoECFSweda::LerTotaisComprovanteNaoFiscal()
{
    if (VersaoSweda() <= swdA)
        return;
    if (!fpComprovantesNaoFiscais)
        CarregaComprovantesNaoFiscais();
    // Needed even after loading, because CarregaComprovantesNaoFiscais returns without creating a
    // list when a reply is refused.
    if (!fpComprovantesNaoFiscais)
        return;
    // The slices add up to 800 bytes, or 50 entries of 16, each a 4-digit counter and a 12-digit
    // total. The first reply holds entries 1 and 2, so kind "03" starts the second one.
    const QByteArray texto = Concatena({{"277", 88, 32},
                                        {"278", 8, 112},
                                        {"279", 8, 112},
                                        {"27A", 8, 112},
                                        {"27B", 8, 112},
                                        {"27C", 8, 112},
                                        {"27D", 8, 112},
                                        {"27E", 8, 96}},
                                       ".+C");
    // Each kind takes the totals of its own field: kind "NN" is entry NN.
    for (TZIVoECFComprovanteNaoFiscal* c : *fpComprovantesNaoFiscais) {
        const int n = NumeroDe(c->Indice(), 0);
        // "A " and "B " are not numbers, so they come out as 0 and keep their present totals.
        if (n <= 0)
            continue;
        const QByteArray e = Entrada(texto, n, 16);
        c->SetContador(NumeroDe(QString::fromLatin1(e.left(4)), 0));
        c->SetTotal(Centavos(e.mid(4, 12)));
    }
}

void TZIVoECFSweda::ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo, const QString& Posicao)
{
    QString tipo = Trim(Tipo);
    if (tipo.isEmpty())
        tipo = QStringLiteral("+");
    if (tipo != QLatin1String("&") && tipo != QLatin1String("+") && tipo != QLatin1String("-"))
        throw EZIVoECFErro(QStringLiteral("Os Tipos válidos para Sweda são:\r\n"
                                          "&  Criaçao de um novo Grupo (Titulo)\r\n"
                                          "+  Entrada de Recursos\r\n"
                                          "-  Saida de Recursos\r\n\r\n"
                                          "Dentro de um Grupo (titulo) deve ter\r\n"
                                          "apenas legendas de mesmo sinal"));
    if (!fpComprovantesNaoFiscais)
        CarregaComprovantesNaoFiscais();
    // The sign takes the first of the 15 characters, which leaves 14 for the description.
    // AchaCNFDescricao allows for it when searching.
    const QByteArray nova = Ajusta(tipo.toLatin1() + Descricao, 15);
    QByteArray texto = nova;
    // Up to swdD the whole table is sent again with the new kind in place; later versions receive
    // the new entry alone.
    if (VersaoSweda() <= swdD) {
        QByteArray tabela;
        if (fpComprovantesNaoFiscais)
            for (int i = 2; i < fpComprovantesNaoFiscais->Count(); ++i)
                tabela += Ajusta(CodificarPaginaDeCodigoECF(fpComprovantesNaoFiscais->Objects(i)->Descricao()), 15);
        int p = NumeroDe(Posicao, 0);
        if (p < 1 || p > 50)
            p = 0;
        texto = InsereEntrada(tabela, nova, p, 15);
    }
    // 750 bytes are 50 kinds of 15 characters, checked before anything is sent.
    if (texto.size() > 750)
        throw EZIVoECFErro(QStringLiteral("Não há espaço para programar novos Comprovantes não Fiscais"));
    EnviaComando("38N" + texto);
    if (fpComprovantesNaoFiscais) {
        auto* cnf = new TZIVoECFComprovanteNaoFiscal;
        // The number leaves out the two lettered kinds: a list of "A ", "B " and "01" to "05"
        // counts 7, so the new kind becomes "06".
        cnf->SetIndice(Indice2(fpComprovantesNaoFiscais->Count() - 1));
        cnf->SetDescricao(Trim(DecodificarPaginaDeCodigoECF(Descricao)));
        fpComprovantesNaoFiscais->Add(cnf);
    }
}

// Returns the first kind in list order that matches, or null. Without BuscaExata the beginning of
// the description is enough, so an empty search text matches the first kind.
TZIVoECFComprovanteNaoFiscal* TZIVoECFSweda::AchaCNFDescricao(const QString& Descricao, bool BuscaExata,
                                                              bool IgnorarCase)
{
    if (!fpComprovantesNaoFiscais)
        CarregaComprovantesNaoFiscais();
    if (!fpComprovantesNaoFiscais)
        return nullptr;
    QString procurado = Trim(Descricao);
    if (IgnorarCase)
        procurado = procurado.toUpper();
    for (TZIVoECFComprovanteNaoFiscal* c : *fpComprovantesNaoFiscais) {
        const QString d = IgnorarCase ? c->Descricao().toUpper() : c->Descricao();
        // Each description is tried as it stands and again without its first character, which may
        // be the sign: "Sangria" finds "+Sangria" even in an exact search.
        for (int pos = 0; pos < 2; ++pos) {
            const QString resto = d.mid(pos);
            if (resto.startsWith(procurado) && (!BuscaExata || resto == procurado))
                return c;
        }
    }
    return nullptr;
}
