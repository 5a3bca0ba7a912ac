#pragma once
// The page of "/": logo, product name and version fading in one after
// another, while the start-up login runs. After 20 s without navigation a
// Retry button replaces the progress indicator. The elements show nothing
// until the reveal, so they are made after the page's first frame (or at
// the reveal or the retry, whichever comes first): a start-up whose login
// opens another page before a frame never lays them out.
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include <array>

class QAbstractAnimation;
class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;

namespace mahal {

struct ShellContext;
class BusyIndicator;

class SplashPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRevealMs = 1000;
    static constexpr int kRetryMs = 20000;

    SplashPage(ShellContext& ctx, const QVariantMap& params, QWidget* parent = nullptr);
    ~SplashPage() override;

    bool isHidden() const { return hidden_; }
    bool showRetry() const { return showRetry_; }
    QPushButton* retryButton();  // makes the elements if they are not yet
    QTimer& revealTimer() { return timer1_; }

    // The two timers' ticks, callable directly.
    void reveal();
    void retryDue();
    // The fade times of the elements, top to bottom.
    static std::array<int, 5> fadeTimes() { return {200, 500, 750, 950, 950}; }
    qreal elementOpacity(int index) const;
    // The fade-in of the elements, once reveal() has run (else null).
    QAbstractAnimation* revealAnimation() const { return revealGroup_; }
    // Whether the logo is drawn yet: it is hidden until the reveal, so it is
    // drawn after the first frame (or at the reveal, whichever comes first).
    bool logoDrawn() const { return logoDrawn_; }
    // Whether the elements are made yet (see above).
    bool elementsBuilt() const { return built_; }

protected:
    bool event(QEvent* e) override;

private:
    void buildElements();
    void drawLogo();
    void runTimers();
    void authenticate();
    void onRetry();

    ShellContext& ctx_;
    QVariantMap params_;
    bool hidden_ = true;
    bool built_ = false;
    bool logoDrawn_ = false;
    QLabel* logo_ = nullptr;
    bool showRetry_ = false;
    QTimer timer1_;
    std::array<QGraphicsOpacityEffect*, 5> fades_{};
    QAbstractAnimation* revealGroup_ = nullptr;
    BusyIndicator* progress_ = nullptr;
    QPushButton* retry_ = nullptr;
};

}  // namespace mahal
