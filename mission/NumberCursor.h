// The numbering cursor of a mission database: the number last touched,
// stepping 1..max and wrapping from max to 1.
#pragma once

class NumberCursor
{
public:
    NumberCursor(unsigned max, unsigned initial) : m_Max(max), m_Value(initial) {}

    unsigned Get() const { return m_Value; }
    void Set(unsigned number) { m_Value = number; }
    // The next step yields 1.
    void Reset() { m_Value = m_Max; }

    // Start 0 puts the cursor before 1, start ~0u leaves it, any other start
    // puts it on start.
    void Start(unsigned start)
    {
        if (start == 0)
            Reset();
        else if (start != ~0u)
            m_Value = start;
    }

    unsigned Advance()
    {
        ++m_Value;
        if (m_Value > m_Max || m_Value == 0)
            m_Value = 1;
        return m_Value;
    }

    // Steps up to max times from the start and returns the first number whose
    // held state is wanted (the cursor stays on it), or 0.
    template <typename IsHeld>
    unsigned Walk(unsigned start, bool wantHeld, IsHeld isHeld)
    {
        Start(start);
        for (unsigned step = 0; step < m_Max; ++step)
        {
            const unsigned number = Advance();
            if (isHeld(number) == wantHeld)
                return number;
        }
        return 0;
    }

private:
    unsigned m_Max;
    unsigned m_Value;
};
