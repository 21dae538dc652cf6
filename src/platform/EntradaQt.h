#pragma once

#include <QObject>
#include <functional>
#include <type_traits>
#include <utility>

// Every entry the program hands to Qt (a slot, a timer's function, an event handler)
// stops its own exceptions: one that unwound through Qt's frames back to the
// application's notify would leave Qt's state half undone (Qt does not support it).
// The exception goes to the application's handler (TAplicacao::TrataExcecao) from the
// entry itself, and Qt's caller goes on.
//
//   Liga(botao, &QPushButton::clicked, this, &TForm::BotaoClick);  // in place of connect
//   Liga(timer, &QTimer::timeout, this, [this] { ... });
//   QTimer::singleShot(0, this, Protegido([this] { ... }));         // any function handed to Qt
//
//   void TForm::keyPressEvent(QKeyEvent* Evento)                     // an event handler (and
//   try {                                                            // done, accept, reject):
//       ...                                                          // the body as a
//   } catch (...) {                                                  // function-try-block
//       FalhaNaEntrada();
//   }
//
// (A handler that answers a value returns one from the catch too: eventFilter and event
// "true", the event was taken.) The test test_includes names every connect, every
// function given to QTimer or QMetaObject::invokeMethod and every event handler of src/
// that does not go through these.

// In the catch of an entry: passes the exception being handled to the application's
// handler. Never raises.
void FalhaNaEntrada() noexcept;

namespace EntradaQt {

// Runs Chama(Dados); an exception goes to FalhaNaEntrada.
void Executa(void (*Chama)(void*), void* Dados) noexcept;

template <class... A>
struct TArgumentos {};

// The parameter list of a function, member function or functor with one operator().
template <class F>
struct TAssinatura : TAssinatura<decltype(&F::operator())> {};
template <class R, class... A>
struct TAssinatura<R (*)(A...)> {
    using Argumentos = TArgumentos<A...>;
};
template <class R, class C, class... A>
struct TAssinatura<R (C::*)(A...)> {
    using Argumentos = TArgumentos<A...>;
};
template <class R, class C, class... A>
struct TAssinatura<R (C::*)(A...) const> {
    using Argumentos = TArgumentos<A...>;
};
template <class R, class C, class... A>
struct TAssinatura<R (C::*)(A...) noexcept> {
    using Argumentos = TArgumentos<A...>;
};
template <class R, class C, class... A>
struct TAssinatura<R (C::*)(A...) const noexcept> {
    using Argumentos = TArgumentos<A...>;
};

// A functor with the parameters A of the wrapped function: Qt passes it the first
// arguments of the signal as it would pass them to the function itself.
template <class F, class... A>
auto Envolve(F Funcao, TArgumentos<A...>)
{
    return [Funcao = std::move(Funcao)](A... Args) mutable {
        auto chama = [&] { std::invoke(Funcao, std::forward<A>(Args)...); };
        Executa([](void* D) { (*static_cast<decltype(chama)*>(D))(); }, &chama);
    };
}

}  // namespace EntradaQt

// Funcao (a function, or a functor whose parameters are not "auto") with its
// exceptions stopped as above.
template <class F>
auto Protegido(F Funcao)
{
    using Tipo = std::decay_t<F>;
    return EntradaQt::Envolve(std::move(Funcao), typename EntradaQt::TAssinatura<Tipo>::Argumentos{});
}

// The member function Metodo of Objeto, the same way.
template <class O, class M>
    requires std::is_member_function_pointer_v<M>
auto Protegido(O* Objeto, M Metodo)
{
    return EntradaQt::Envolve([Objeto, Metodo](auto&&... Args) { std::invoke(Metodo, Objeto, std::forward<decltype(Args)>(Args)...); },
                              typename EntradaQt::TAssinatura<M>::Argumentos{});
}

// QObject::connect with the slot (a member function of Receptor, or a functor that
// Receptor's life bounds) wrapped by Protegido.
template <class E, class S, class R, class F>
QMetaObject::Connection Liga(const E* Emissor, S Sinal, const R* Receptor, F Slot,
                             Qt::ConnectionType Tipo = Qt::AutoConnection)
{
    if constexpr (std::is_member_function_pointer_v<F>)
        return QObject::connect(Emissor, Sinal, Receptor, Protegido(const_cast<R*>(Receptor), Slot), Tipo);
    else
        return QObject::connect(Emissor, Sinal, Receptor, Protegido(std::move(Slot)), Tipo);
}

// QObject::connect of a functor without a context object, wrapped by Protegido.
template <class E, class S, class F>
QMetaObject::Connection Liga(const E* Emissor, S Sinal, F Slot)
{
    return QObject::connect(Emissor, Sinal, Protegido(std::move(Slot)));
}
