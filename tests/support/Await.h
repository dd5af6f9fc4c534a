#pragma once

#include <QCoroTask>

#include <exception>
#include <type_traits>

namespace nivlet::test {

// Runs a task to its end in a nested event loop and rethrows what it threw (QCoro::waitFor would hang instead).
template <typename T> T await(QCoro::Task<T> task)
{
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        // waitFor runs the task to its end while `error` lives.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        auto wrap = [](QCoro::Task<T> inner, std::exception_ptr& caught) -> QCoro::Task<> {
            try {
                co_await inner;
            } catch (...) {
                caught = std::current_exception();
            }
        };
        QCoro::waitFor(wrap(std::move(task), error));
        if (error) {
            std::rethrow_exception(error);
        }
    } else {
        // waitFor runs the task to its end while `error` lives.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        auto wrap = [](QCoro::Task<T> inner, std::exception_ptr& caught) -> QCoro::Task<T> {
            try {
                co_return co_await inner;
            } catch (...) {
                caught = std::current_exception();
                co_return T {};
            }
        };
        T result = QCoro::waitFor(wrap(std::move(task), error));
        if (error) {
            std::rethrow_exception(error);
        }
        return result;
    }
}

} // namespace nivlet::test
